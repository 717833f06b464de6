import type { TaskItem } from '../types';
import { parseDueText } from './dueText';

/** Local midnight of the day that holds `nowMs`. */
export function startOfLocalDay(nowMs: number): number {
  const d = new Date(nowMs);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

/** How many tasks were completed since local midnight (the badge on the "Completed" link). */
export function countCompletedToday(tasks: readonly TaskItem[], nowMs: number): number {
  const todayStart = startOfLocalDay(nowMs);
  let count = 0;
  for (const task of tasks) {
    if (!task.acknowledged_at) continue;
    const at = parseDueText(task.acknowledged_at);
    if (at !== null && at >= todayStart) count += 1;
  }
  return count;
}
