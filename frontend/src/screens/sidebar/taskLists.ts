import { parseDueText } from '../../app/dueText';
import type { TaskItem, TaskListPanel } from '../../types';
import type { Flyout, FlyoutPhase } from '../capture/usePersistReminder';

/** Open tasks with a due time by that time (an unreadable one first), then those without, in list order. */
export function sortedActiveOrdered(tasks: readonly TaskItem[]): TaskItem[] {
  const open = tasks.filter((t) => !t.acknowledged_at);
  const dated = open
    .filter((t) => !!t.due_at)
    .map((task) => ({ task, at: parseDueText(task.due_at) ?? 0 }))
    .sort((a, b) => a.at - b.at)
    .map(({ task }) => task);
  return [...dated, ...open.filter((t) => !t.due_at)];
}

export function nextUpTasks(sorted: readonly TaskItem[]): TaskItem[] {
  return sorted.slice(0, 3);
}

export function activeBrowseTasks(sorted: readonly TaskItem[], panel: TaskListPanel): TaskItem[] {
  return panel === 'active' ? sorted.slice(3) : [];
}

export interface NextUpFlyLayout {
  showOrphanFly: boolean;
  rows: TaskItem[];
}

/** Whether the flying title needs a row of its own because no next-up task carries it. */
export function nextUpFlyLayout(nextUp: TaskItem[], flyout: Flyout | null, phase: FlyoutPhase): NextUpFlyLayout {
  if (!flyout || phase === 'source') return { showOrphanFly: false, rows: nextUp };
  if (nextUp.some((t) => t.title === flyout.title)) return { showOrphanFly: false, rows: nextUp };
  return { showOrphanFly: true, rows: nextUp.slice(0, 2) };
}

export interface CompletedGroups {
  today: TaskItem[];
  thisWeek: TaskItem[];
  past: TaskItem[];
}

function startOfToday(nowMs: number): Date {
  const d = new Date(nowMs);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate());
}

/** Local midnight of the current week's Monday. */
function startOfWeek(nowMs: number): Date {
  const today = startOfToday(nowMs);
  const sinceMonday = (today.getDay() + 6) % 7;
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() - sinceMonday);
}

export function completedBounds(nowMs: number): { todayStartIso: string; weekStartIso: string } {
  return { todayStartIso: startOfToday(nowMs).toISOString(), weekStartIso: startOfWeek(nowMs).toISOString() };
}

export function completedGrouped(completed: readonly TaskItem[], nowMs: number): CompletedGroups {
  const todayStart = startOfToday(nowMs).getTime();
  const weekStart = startOfWeek(nowMs).getTime();
  const groups: CompletedGroups = { today: [], thisWeek: [], past: [] };
  const at = (t: TaskItem) => parseDueText(t.acknowledged_at);
  for (const task of completed) {
    const ms = at(task);
    if (ms === null) groups.past.push(task);
    else if (ms >= todayStart) groups.today.push(task);
    else if (ms >= weekStart) groups.thisWeek.push(task);
    else groups.past.push(task);
  }
  const newestFirst = (a: TaskItem, b: TaskItem) => (at(b) ?? 0) - (at(a) ?? 0);
  groups.today.sort(newestFirst);
  groups.thisWeek.sort(newestFirst);
  groups.past.sort(newestFirst);
  return groups;
}

export interface TaskLists {
  sortedActiveOrdered: TaskItem[];
  nextUpTasks: TaskItem[];
  activeBrowseTasks: TaskItem[];
  nextUpFlyLayout: NextUpFlyLayout;
  completedGrouped: CompletedGroups;
  completedBounds: { todayStartIso: string; weekStartIso: string };
  completedTodayCount: number;
}

/** Every list the sidebar and the list links show, from the current tasks and time. */
export function deriveTaskLists(
  tasks: readonly TaskItem[],
  nowMs: number,
  panel: TaskListPanel,
  flyout: Flyout | null,
  phase: FlyoutPhase,
): TaskLists {
  const sorted = sortedActiveOrdered(tasks);
  const nextUp = nextUpTasks(sorted);
  const grouped = completedGrouped(
    tasks.filter((t) => !!t.acknowledged_at),
    nowMs,
  );
  return {
    sortedActiveOrdered: sorted,
    nextUpTasks: nextUp,
    activeBrowseTasks: activeBrowseTasks(sorted, panel),
    nextUpFlyLayout: nextUpFlyLayout(nextUp, flyout, phase),
    completedGrouped: grouped,
    completedBounds: completedBounds(nowMs),
    completedTodayCount: grouped.today.length,
  };
}
