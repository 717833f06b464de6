import { useEffect, useRef, useState } from 'react';
import { invoke } from '../../bridge';

export interface ErrorCopyButtonProps {
  /** The diagnostic to put on the clipboard. */
  text: string;
}

const DONE_MS = 1500;

/** "Copy error": puts a failure's diagnostic on the clipboard. */
export function ErrorCopyButton({ text }: ErrorCopyButtonProps) {
  const [done, setDone] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  return (
    <button
      type="button"
      className={done ? 'qm-error-copy qm-error-copy--done' : 'qm-error-copy'}
      aria-live="polite"
      onClick={() => {
        if (done) return;
        void invoke('write_clipboard', { text }).catch(() => {});
        setDone(true);
        timer.current = window.setTimeout(() => setDone(false), DONE_MS);
      }}
    >
      {done ? '✓ Copied' : 'Copy error'}
    </button>
  );
}
