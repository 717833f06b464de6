import { useCallback, useState } from 'react';
import type { TaskItem } from '../types';

export interface TasksState {
  tasks: TaskItem[];
  activeTasks: TaskItem[];
  completedTasks: TaskItem[];
  strictItem: TaskItem | null;
  strictPanelKey: string;
  refreshTasks: () => Promise<void>;
  handleSubmit: (title: string, dueAtIso: string) => Promise<void>;
  completeTask: (id: string) => Promise<void>;
  restoreTask: (id: string) => Promise<void>;
  deleteTask: (id: string) => Promise<void>;
  snoozeTask: (id: string, minutes: number) => Promise<void>;
  clearAllCompleted: () => Promise<void>;
  clearGroup: (afterIso: string | null, beforeIso: string | null) => Promise<void>;
  minimizeWhenIdleQuiet: (force?: boolean) => Promise<void>;
  completeFromStrict: (id: string) => Promise<void>;
  snoozeFromStrict: (id: string, minutes: number) => Promise<void>;
}

/** The task list and every task mutation. Placeholder: holds an empty list. */
export function useTasks(_nowMs: number): TasksState {
  const [tasks, setTasks] = useState<TaskItem[]>([]);
  const noop = useCallback(async () => {}, []);
  const refreshTasks = useCallback(async () => setTasks([]), []);
  return {
    tasks,
    activeTasks: tasks.filter((t) => !t.acknowledged_at),
    completedTasks: tasks.filter((t) => !!t.acknowledged_at),
    strictItem: null,
    strictPanelKey: '',
    refreshTasks,
    handleSubmit: noop,
    completeTask: noop,
    restoreTask: noop,
    deleteTask: noop,
    snoozeTask: noop,
    clearAllCompleted: noop,
    clearGroup: noop,
    minimizeWhenIdleQuiet: noop,
    completeFromStrict: noop,
    snoozeFromStrict: noop,
  };
}
