export interface ErrorCopyButtonProps {
  text: string;
}

/** "Copy error": puts a failure's detail on the clipboard. Placeholder. */
export function ErrorCopyButton(_props: ErrorCopyButtonProps) {
  return null;
}
