import type { TaskItem } from '../types';
import { parseDueText } from './dueText';

/**
 * The open task the overlay shows: the earliest whose due instant has come,
 * whatever its kind; equal instants keep the list's order. The later of the
 * clock tick and the real time is used so a task falls due without waiting a tick.
 */
export function findStrictItem(tasks: readonly TaskItem[], nowMs: number): TaskItem | null {
  const now = Math.max(nowMs, Date.now());
  let best: TaskItem | null = null;
  let bestDue = Infinity;
  for (const task of tasks) {
    if (task.acknowledged_at) continue;
    const due = parseDueText(task.due_at);
    if (due === null || due > now) continue;
    if (due < bestDue) {
      best = task;
      bestDue = due;
    }
  }
  return best;
}
