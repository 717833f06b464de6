import { invoke } from '../../bridge';
import type { TaskItem } from '../../types';
import { taskListText } from './taskLists';

function copyThroughTextArea(text: string): void {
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

/**
 * Copies "- title" lines of the list and answers how many tasks were handed over,
 * whether or not the text reached the clipboard. Throws only when the fallback throws.
 */
export async function copyGroupToClipboard(list: readonly TaskItem[]): Promise<number> {
  const text = taskListText(list);
  try {
    await invoke('write_clipboard', { text });
  } catch {
    copyThroughTextArea(text);
  }
  return list.length;
}

export function copiedToast(count: number): string {
  return `Copied ${count} reminders to clipboard`;
}
