import { useState } from 'react';

/** Which task's title or due time is being edited. Placeholder. */
export function useTaskEdit() {
  const [editingTaskId, setEditingTaskId] = useState<string | null>(null);
  const [editingDueTaskId, setEditingDueTaskId] = useState<string | null>(null);
  const [editTitle, setEditTitle] = useState('');
  const [dueEditorLocal, setDueEditorLocal] = useState('');
  return {
    editingTaskId,
    setEditingTaskId,
    editingDueTaskId,
    setEditingDueTaskId,
    editTitle,
    setEditTitle,
    dueEditorLocal,
    setDueEditorLocal,
    editSaving: false,
    dueEditorSaving: false,
    closeDueEditor: () => setEditingDueTaskId(null),
  };
}

export type TaskEdit = ReturnType<typeof useTaskEdit>;
