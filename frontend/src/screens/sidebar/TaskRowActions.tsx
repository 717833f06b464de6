import { BinIcon, CheckIcon, RestoreIcon } from './icons';

export interface TaskRowActionsProps {
  completed: boolean;
  pendingDelete: boolean;
  compact: boolean;
  onComplete: () => void;
  onRestore: () => void;
  onAskDelete: () => void;
  onConfirmDelete: () => void;
  onCancelDelete: () => void;
}

/** Complete or restore, and delete with an inline confirmation. */
export function TaskRowActions({
  completed,
  pendingDelete,
  compact,
  onComplete,
  onRestore,
  onAskDelete,
  onConfirmDelete,
  onCancelDelete,
}: TaskRowActionsProps) {
  const size = compact ? 14 : 16;
  const group = compact ? { role: 'group', 'aria-label': 'Reminder actions' } : {};
  if (pendingDelete) {
    return (
      <div className="persistence-sidebar-row-actions" {...group}>
        <div className="persistence-sidebar-inline-confirm">
          <button type="button" className="qm-btn qm-btn--chip qm-btn--destructive" onClick={onConfirmDelete}>
            Delete
          </button>
          <button type="button" className="qm-btn qm-btn--chip" onClick={onCancelDelete}>
            Cancel
          </button>
        </div>
      </div>
    );
  }
  return (
    <div className="persistence-sidebar-row-actions" {...group}>
      {completed ? (
        <button
          type="button"
          className="persistence-sidebar-icon-btn persistence-sidebar-icon-btn-restore"
          aria-label="Restore reminder"
          title="Restore reminder"
          onClick={onRestore}
        >
          <RestoreIcon size={size} />
        </button>
      ) : (
        <button
          type="button"
          className="persistence-sidebar-icon-btn persistence-sidebar-icon-btn-complete"
          aria-label="Complete reminder"
          title="Complete reminder"
          onClick={onComplete}
        >
          <CheckIcon size={size} />
        </button>
      )}
      <button
        type="button"
        className="persistence-sidebar-icon-btn persistence-sidebar-icon-btn-delete"
        aria-label="Delete reminder"
        title="Delete reminder"
        onClick={onAskDelete}
      >
        <BinIcon size={size} className="persistence-sidebar-delete-svg" />
      </button>
    </div>
  );
}
