import { invoke, isDesktopRuntime } from '../bridge';
import type { TaskItem } from '../types';

let early: Promise<TaskItem[]> | null = null;

/**
 * Sends the first `list_tasks` as soon as the script runs, before React's first render and
 * the page's first layout. Settles, never rejects, once the answer is in.
 */
export function requestFirstTaskList(): Promise<void> {
  if (early || !isDesktopRuntime()) return Promise.resolve();
  early = invoke<TaskItem[]>('list_tasks');
  // Taken by the first refresh; a rejection is that refresh's to report.
  return early.then(() => {}, () => {});
}

/** The early request, once: every later refresh asks the core afresh. */
export function takeFirstTaskList(): Promise<TaskItem[]> | null {
  const taken = early;
  early = null;
  return taken;
}
