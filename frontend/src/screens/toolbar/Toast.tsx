import { AnimatePresence, motion, useReducedMotion } from 'framer-motion';
import { useEffect, useRef } from 'react';

export interface ToastProps {
  visible: boolean;
  message: string;
  onDismiss: () => void;
  duration?: number;
}

/** A short confirmation at the foot of the panel that goes away on its own. */
export function Toast({ visible, message, onDismiss, duration = 2500 }: ToastProps) {
  const reduceMotion = useReducedMotion();
  const dismiss = useRef(onDismiss);
  dismiss.current = onDismiss;
  // The owner may clear the message as it hides the toast; the fading toast keeps its text.
  const shown = useRef(message);
  if (visible) shown.current = message;

  // A new message while the toast is up keeps the first deadline: only showing starts the timer.
  useEffect(() => {
    if (!visible) return;
    const timer = window.setTimeout(() => dismiss.current(), duration);
    return () => window.clearTimeout(timer);
  }, [visible, duration]);

  return (
    <AnimatePresence>
      {visible && (
        <motion.div
          className="qm-toast"
          role="status"
          aria-live="polite"
          initial={{ opacity: 0, y: 6 }}
          animate={{ opacity: 1, y: 0 }}
          exit={{ opacity: 0 }}
          transition={{ duration: reduceMotion ? 0 : 0.2 }}
        >
          <svg className="qm-toast-icon" viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
            <path d="M3 8.5l3 3 7-7" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" />
          </svg>
          <span className="qm-toast-message">{shown.current}</span>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
