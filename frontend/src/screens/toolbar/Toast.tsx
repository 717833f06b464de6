export interface ToastProps {
  message: string | null;
  onDismiss: () => void;
}

/** A short notice at the foot of the panel. Placeholder. */
export function Toast({ message }: ToastProps) {
  if (!message) return null;
  return (
    <div className="toast" role="status" data-placeholder="toast">
      {message}
    </div>
  );
}
