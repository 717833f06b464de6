import { useCallback, useRef, useState } from 'react';
import { invoke, isDesktopRuntime } from '../../bridge';
import type { TaskItem, UpdateTaskRequest } from '../../types';
import { parseDueText } from '../../app/dueText';
import { localTextToMs, toLocalDateTimeText } from '../capture/localDateTime';
import { errorText } from '../ai/normalizeFailure';
import { formatDueLabel } from './dueLabels';

export function dueLabelForTask(task: TaskItem): string {
  return task.due_at ? formatDueLabel(task.due_at) : 'Set due time';
}

/** Which task's title or due time is being edited, and their saves. */
export function useTaskEdit(refreshTasks: () => Promise<void> = async () => {}) {
  const [editingTaskId, setEditingTaskId] = useState<string | null>(null);
  const [editTitle, setEditTitle] = useState('');
  const [editSaving, setEditSaving] = useState(false);
  const [editingDueTaskId, setEditingDueTaskId] = useState<string | null>(null);
  const [dueEditorLocal, setDueEditorLocal] = useState('');
  const [dueEditorSaving, setDueEditorSaving] = useState(false);

  const latest = useRef({ editTitle, dueEditorLocal, refreshTasks });
  latest.current = { editTitle, dueEditorLocal, refreshTasks };

  const startEditing = useCallback((task: TaskItem) => {
    setEditingTaskId(task.id);
    setEditTitle(task.title);
  }, []);

  const cancelEditing = useCallback(() => {
    setEditingTaskId(null);
    setEditTitle('');
  }, []);

  // Only the title is sent: the kind and the due time stay as stored.
  const saveTaskEdits = useCallback(async (id: string) => {
    if (!isDesktopRuntime()) return;
    const title = latest.current.editTitle.trim();
    const updates: UpdateTaskRequest = {};
    if (title) updates.title = title;
    setEditSaving(true);
    try {
      await invoke('update_task', { id, updates });
      // The title is saved; a reload that fails only leaves the list a step behind.
      await latest.current.refreshTasks().catch(() => {});
      setEditingTaskId(null);
      setEditTitle('');
    } catch (failure) {
      window.alert(`Could not save: ${errorText(failure)}`);
    } finally {
      setEditSaving(false);
    }
  }, []);

  const openDueEditor = useCallback((task: TaskItem) => {
    const at = parseDueText(task.due_at);
    setEditingDueTaskId(task.id);
    setDueEditorLocal(at === null ? '' : toLocalDateTimeText(at));
  }, []);

  const closeDueEditor = useCallback(() => {
    setEditingDueTaskId(null);
    setDueEditorLocal('');
  }, []);

  const saveDueEdit = useCallback(async (id: string) => {
    if (!isDesktopRuntime()) return;
    const local = latest.current.dueEditorLocal;
    if (!local) return;
    const at = localTextToMs(local);
    setDueEditorSaving(true);
    try {
      if (at === null || Number.isNaN(at)) throw 'invalid date';
      const updates: UpdateTaskRequest = { due_at: new Date(at).toISOString(), kind: 'Reminder' };
      await invoke('update_task', { id, updates });
      await latest.current.refreshTasks().catch(() => {});
      setEditingDueTaskId(null);
      setDueEditorLocal('');
    } catch (failure) {
      window.alert(`Could not update due time: ${errorText(failure)}`);
    } finally {
      setDueEditorSaving(false);
    }
  }, []);

  return {
    editingTaskId,
    setEditingTaskId,
    editTitle,
    setEditTitle,
    editSaving,
    startEditing,
    cancelEditing,
    saveTaskEdits,
    editingDueTaskId,
    setEditingDueTaskId,
    dueEditorLocal,
    setDueEditorLocal,
    dueEditorSaving,
    openDueEditor,
    closeDueEditor,
    saveDueEdit,
  };
}

export type TaskEdit = ReturnType<typeof useTaskEdit>;
