import type { TaskEdit } from '../sidebar/useTaskEdit';

export interface DueEditorModalProps {
  nowMs: number;
  edit: TaskEdit;
  saveDueEdit: () => Promise<void>;
}

/** Changes one task's due time; shown only while a due edit is open. Placeholder. */
export function DueEditorModal({ edit }: DueEditorModalProps) {
  if (!edit.editingDueTaskId) return null;
  return <div className="due-editor-modal" role="dialog" data-placeholder="due-modal" />;
}
