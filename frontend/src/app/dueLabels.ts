import { parseDueText } from './dueText';

/** Distance in whole seconds, written as compactly as a glance needs: 59s, 2m, 3h 5m, 2d 4h. */
export function compactDistance(seconds: number): string {
  if (seconds < 60) return `${seconds}s`;
  const m = Math.round(seconds / 60);
  if (m < 60) return `${m}m`;
  if (m < 1440) {
    const rest = m % 60;
    return rest ? `${Math.floor(m / 60)}h ${rest}m` : `${Math.floor(m / 60)}h`;
  }
  const d = Math.floor(m / 1440);
  const h = Math.round((m - d * 1440) / 60);
  if (h === 24) return `${d + 1}d`;
  return h > 0 ? `${d}d ${h}h` : `${d}d`;
}

/** "Due in 5m", "2h overdue", "Due now" or "No due time". */
export function formatRelativeDue(dueText: string | null | undefined, nowMs: number): string {
  const due = parseDueText(dueText);
  if (due === null) return 'No due time';
  const diff = due - nowMs;
  if (Math.abs(diff) < 1000) return 'Due now';
  const distance = compactDistance(Math.floor(Math.abs(diff) / 1000));
  return diff > 0 ? `Due in ${distance}` : `${distance} overdue`;
}

const DUE_FORMAT: Intl.DateTimeFormatOptions = {
  weekday: 'short',
  month: 'short',
  day: 'numeric',
  hour: 'numeric',
  minute: '2-digit',
};

/** A due instant in the user's locale, as "Mon, Dec 14, 6:30 PM". */
export function formatDueInstant(ms: number): string {
  return new Date(ms).toLocaleString(undefined, DUE_FORMAT);
}

/** "Due: Mon, Dec 14, 6:30 PM", "Due: not set" or "Due: invalid date". */
export function formatDueLabel(dueText: string | null | undefined): string {
  if (!dueText) return 'Due: not set';
  const due = parseDueText(dueText);
  if (due === null) return 'Due: invalid date';
  return `Due: ${formatDueInstant(due)}`;
}
