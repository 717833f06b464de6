import { useEffect, useRef } from 'react';
import { ClearableInput } from '../../settings/ClearableInput';

export interface TaskEditFormProps {
  title: string;
  onTitleChange: (title: string) => void;
  /** "Change due" followed by this label. */
  dueLabel: string;
  onChangeDue: () => void;
  saving: boolean;
  onSave: () => void;
  onCancel: () => void;
  variant: 'compact' | 'detail';
}

/** Inline edit of one task's title, with the way into its due editor. */
export function TaskEditForm({
  title,
  onTitleChange,
  dueLabel,
  onChangeDue,
  saving,
  onSave,
  onCancel,
  variant,
}: TaskEditFormProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  useEffect(() => inputRef.current?.focus(), []);
  return (
    <form
      className={`persistence-sidebar-edit-form persistence-sidebar-edit-form--${variant}`}
      onSubmit={(e) => e.preventDefault()}
    >
      <ClearableInput
        inputRef={inputRef}
        className="qm-input persistence-sidebar-edit-input"
        type="text"
        aria-label="Reminder title"
        placeholder="Reminder title"
        value={title}
        onChange={onTitleChange}
        onKeyDown={(e) => {
          // The form has no key shortcuts; Enter must not submit it.
          if (e.key === 'Enter') e.preventDefault();
        }}
      />
      <button type="button" className="persistence-sidebar-change-due-btn" disabled={saving} onClick={onChangeDue}>
        Change due <span className="persistence-sidebar-change-due-meta">{dueLabel}</span>
      </button>
      <div className="persistence-sidebar-edit-actions">
        <button
          type="button"
          className="qm-btn qm-btn--chip persistence-sidebar-save-btn"
          disabled={saving || !title.trim()}
          onClick={onSave}
        >
          {saving ? 'Saving...' : 'Save'}
        </button>
        <button type="button" className="qm-btn qm-btn--chip persistence-sidebar-cancel-btn" disabled={saving} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
