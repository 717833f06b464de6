import { AnimatePresence, motion, useReducedMotion } from 'framer-motion';
import { useEffect, useRef, type KeyboardEvent } from 'react';
import { DueDatetimeEdit } from '../capture/DueDatetimeEdit';

/** The part of the sidebar's edit state that the due editor works on. */
export interface DueEditState {
  editingDueTaskId: string | null;
  dueEditorLocal: string;
  setDueEditorLocal: (value: string) => void;
  dueEditorSaving: boolean;
  closeDueEditor: () => void;
}

export interface DueEditorModalProps {
  nowMs: number;
  edit: DueEditState;
  saveDueEdit: (id: string) => Promise<unknown> | unknown;
}

const FOCUSABLE = [
  'button:not([disabled])',
  'a[href]',
  'input:not([disabled])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

/** The dialog in which a task's due time is changed; shown while a due edit is open. */
export function DueEditorModal({ nowMs, edit, saveDueEdit }: DueEditorModalProps) {
  const { editingDueTaskId, dueEditorLocal, setDueEditorLocal, dueEditorSaving, closeDueEditor } = edit;
  const open = editingDueTaskId !== null;
  // With reduced motion the fades and rises finish at once, as the style sheet's transitions do.
  const reduceMotion = useReducedMotion();
  const dialog = useRef<HTMLDivElement>(null);
  const returnFocus = useRef<Element | null>(null);

  useEffect(() => {
    if (!open) return;
    returnFocus.current = document.activeElement;
    const frame = window.requestAnimationFrame(() => dialog.current?.focus());
    return () => {
      window.cancelAnimationFrame(frame);
      const back = returnFocus.current;
      returnFocus.current = null;
      if (back instanceof HTMLElement && back.isConnected) back.focus();
    };
  }, [open]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      closeDueEditor();
      return;
    }
    if (e.key !== 'Tab' || !dialog.current) return;
    const items = [...dialog.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    if (items.length === 0) return;
    const first = items[0];
    const last = items[items.length - 1];
    if (!e.shiftKey && document.activeElement === last) {
      e.preventDefault();
      first.focus();
    } else if (e.shiftKey && document.activeElement === first) {
      e.preventDefault();
      last.focus();
    }
  };

  return (
    <AnimatePresence>
      {open && (
        <motion.div
          key="due-editor"
          className="due-editor-backdrop"
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
          transition={{ duration: reduceMotion ? 0 : 0.2 }}
          onClick={closeDueEditor}
        >
          <motion.div
            ref={dialog}
            className="due-editor-modal"
            role="dialog"
            aria-modal="true"
            aria-label="Update due time"
            tabIndex={-1}
            initial={{ opacity: 0, y: 12, scale: 0.98 }}
            animate={{ opacity: 1, y: 0, scale: 1 }}
            exit={{ opacity: 0, y: 8, scale: 0.98 }}
            transition={{ duration: reduceMotion ? 0 : 0.2 }}
            onClick={(e) => e.stopPropagation()}
            onKeyDown={onKeyDown}
          >
            <div className="due-editor-header">
              <h3>Update due time</h3>
              <button type="button" className="qm-btn qm-btn--chip" disabled={dueEditorSaving} onClick={closeDueEditor}>
                Cancel
              </button>
            </div>
            <DueDatetimeEdit value={dueEditorLocal} onChange={setDueEditorLocal} nowMs={nowMs} />
            <div className="due-editor-actions">
              <button
                type="button"
                className="qm-btn qm-btn--emphasis"
                disabled={dueEditorSaving || dueEditorLocal === ''}
                onClick={() => void saveDueEdit(editingDueTaskId)}
              >
                {dueEditorSaving ? 'Saving...' : 'Save due time'}
              </button>
            </div>
          </motion.div>
        </motion.div>
      )}
    </AnimatePresence>
  );
}
