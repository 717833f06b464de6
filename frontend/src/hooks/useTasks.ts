import { useCallback, useMemo, useState } from 'react';
import { invoke, isDesktopRuntime } from '../bridge';
import { findStrictItem } from '../app/strictItem';
import { takeFirstTaskList } from './firstTaskList';
import type { TaskItem } from '../types';

export interface TasksState {
  tasks: TaskItem[];
  activeTasks: TaskItem[];
  completedTasks: TaskItem[];
  strictItem: TaskItem | null;
  strictPanelKey: string;
  /** `list_tasks`; rejects with the command's error, the list then stays as it was. */
  refreshTasks: () => Promise<void>;
  handleSubmit: (title: string, dueAtIso: string) => Promise<void>;
  completeTask: (id: string) => Promise<void>;
  restoreTask: (id: string) => Promise<void>;
  deleteTask: (id: string) => Promise<void>;
  snoozeTask: (id: string, minutes: number) => Promise<void>;
  clearAllCompleted: () => Promise<void>;
  clearGroup: (afterIso: string | null, beforeIso: string | null) => Promise<void>;
  /** Asks the core to hide the window; it refuses while a task is due, and that answer is not news. */
  minimizeWhenIdleQuiet: (force?: boolean) => Promise<void>;
  /** Never reject: a failure leaves the overlay as it is, so the user can try again. */
  completeFromStrict: (id: string) => Promise<void>;
  snoozeFromStrict: (id: string, minutes: number) => Promise<void>;
  /** Copies "- title" lines; answers how many tasks were handed to the clipboard. */
  copyGroupToClipboard: (list: readonly TaskItem[]) => Promise<number>;
  copyCompletedToClipboard: () => Promise<number>;
}

function copyThroughDocument(text: string): void {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.top = '0';
  area.style.left = '0';
  area.style.opacity = '0';
  document.body.appendChild(area);
  try {
    area.select();
    document.execCommand('copy');
  } finally {
    area.remove();
  }
}

async function copyTitles(list: readonly TaskItem[]): Promise<number> {
  const text = list.map((task) => `- ${task.title}`).join('\n');
  try {
    await invoke('write_clipboard', { text });
  } catch {
    copyThroughDocument(text);
  }
  return list.length;
}

/** The task list as the core last answered it, and every task command. */
export function useTasks(nowMs: number): TasksState {
  const [tasks, setTasks] = useState<TaskItem[]>([]);

  const refreshTasks = useCallback(async () => {
    if (!isDesktopRuntime()) {
      setTasks([]);
      return;
    }
    const list = await (takeFirstTaskList() ?? invoke<TaskItem[]>('list_tasks'));
    setTasks(Array.isArray(list) ? list : []);
  }, []);

  // The command's failure goes back to the caller; once it succeeded, a failing
  // reload only leaves the list a step behind and is not the caller's failure.
  const mutate = useCallback(
    async (cmd: string, args: Record<string, unknown> = {}) => {
      if (!isDesktopRuntime()) return;
      await invoke(cmd, args);
      await refreshTasks().catch(() => {});
    },
    [refreshTasks],
  );

  const minimizeWhenIdleQuiet = useCallback(async (force = false) => {
    if (!isDesktopRuntime()) return;
    await invoke('minimize_when_idle', { force }).catch(() => {});
  }, []);

  const ops = useMemo(
    () => ({
      handleSubmit: (title: string, dueAtIso: string) => mutate('create_timed_task', { title, dueAtIso }),
      completeTask: (id: string) => mutate('complete_task', { id }),
      restoreTask: (id: string) => mutate('restore_task', { id }),
      deleteTask: (id: string) => mutate('delete_task', { id }),
      snoozeTask: (id: string, minutes: number) => mutate('snooze_task', { id, minutes }),
      clearAllCompleted: () => mutate('clear_completed_tasks'),
      clearGroup: (afterIso: string | null, beforeIso: string | null) =>
        mutate('clear_completed_tasks_range', { afterIso, beforeIso }),
    }),
    [mutate],
  );

  const completeFromStrict = useCallback(
    async (id: string) => {
      if (!isDesktopRuntime()) return;
      try {
        await ops.completeTask(id);
      } catch {
        return;
      }
      await minimizeWhenIdleQuiet(false);
    },
    [ops, minimizeWhenIdleQuiet],
  );

  const snoozeFromStrict = useCallback(
    async (id: string, minutes: number) => {
      if (!isDesktopRuntime()) return;
      try {
        await ops.snoozeTask(id, minutes);
      } catch {
        return;
      }
      await minimizeWhenIdleQuiet(false);
    },
    [ops, minimizeWhenIdleQuiet],
  );

  const activeTasks = useMemo(() => tasks.filter((t) => !t.acknowledged_at), [tasks]);
  const completedTasks = useMemo(() => tasks.filter((t) => !!t.acknowledged_at), [tasks]);
  const strictItem = findStrictItem(tasks, nowMs);

  const copyCompletedToClipboard = useCallback(() => copyTitles(completedTasks), [completedTasks]);

  return {
    tasks,
    activeTasks,
    completedTasks,
    strictItem,
    strictPanelKey: strictItem?.id ?? '',
    refreshTasks,
    ...ops,
    minimizeWhenIdleQuiet,
    completeFromStrict,
    snoozeFromStrict,
    copyGroupToClipboard: copyTitles,
    copyCompletedToClipboard,
  };
}
