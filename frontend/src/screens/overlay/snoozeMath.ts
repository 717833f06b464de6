import type { TaskItem } from '../../types';

export const SNOOZE_CHIPS = [5, 10, 15, 60, 180] as const;

export function localDateText(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** The default snooze when it is one of the chips, else 5. */
export function snoozeBaseMinutes(defaultMinutes: number): number {
  return (SNOOZE_CHIPS as readonly number[]).includes(defaultMinutes) ? defaultMinutes : 5;
}

/** The task's snoozes today; a count kept for another day is 0. */
export function snoozeCountToday(task: TaskItem | null, nowMs: number): number {
  if (!task) return 0;
  const count = task.snooze_count_today ?? 0;
  return count > 0 && task.snooze_count_date === localDateText(nowMs) ? count : 0;
}

/** The base halved once per snooze today, never under one minute. */
export function shortenedSnooze(base: number, count: number): number {
  if (count <= 0) return Math.max(1, Math.floor(base));
  return Math.max(1, Math.floor(base / 2 ** count));
}

export function accountabilityNote(base: number, count: number): string | null {
  if (count < 1) return null;
  if (shortenedSnooze(base, count) <= 1) return 'This is the shortest snooze allowed. Complete it or reschedule instead.';
  return `Snoozed ${count}x today, accountability mode is shortening your snooze time.`;
}
