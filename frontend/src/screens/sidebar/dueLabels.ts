import { parseDueText } from '../../app/dueText';
import { formatClockTime, formatDeadline } from '../capture/localDateTime';

function compactDistance(seconds: number): string {
  if (seconds < 60) return `${seconds}s`;
  const m = Math.round(seconds / 60);
  if (m < 60) return `${m}m`;
  if (m < 1440) {
    const rest = m % 60;
    return rest ? `${Math.floor(m / 60)}h ${rest}m` : `${Math.floor(m / 60)}h`;
  }
  const d = Math.floor(m / 1440);
  const h = Math.round((m % 1440) / 60);
  if (h === 24) return `${d + 1}d`;
  return h > 0 ? `${d}d ${h}h` : `${d}d`;
}

/** "Due in 5m", "2h overdue", "Due now" or "No due time". */
export function formatRelativeDue(dueText: string | null | undefined, nowMs: number): string {
  const at = parseDueText(dueText);
  if (at === null) return 'No due time';
  const distance = at - nowMs;
  if (Math.abs(distance) < 1000) return 'Due now';
  const s = Math.floor(Math.abs(distance) / 1000);
  return distance > 0 ? `Due in ${compactDistance(s)}` : `${compactDistance(s)} overdue`;
}

/** "Due: Mon, Dec 14, 6:30 PM", "Due: not set" or "Due: invalid date". */
export function formatDueLabel(dueText: string | null | undefined): string {
  if (!dueText) return 'Due: not set';
  const at = parseDueText(dueText);
  return at === null ? 'Due: invalid date' : `Due: ${formatDeadline(at)}`;
}

export type Urgency = 'imminent' | 'upcoming' | 'later';

export function urgencyOf(dueText: string | null | undefined, nowMs: number): Urgency {
  const at = parseDueText(dueText);
  if (at === null) return 'later';
  if (!(at > nowMs)) return 'imminent';
  const s = Math.floor((at - nowMs) / 1000);
  if (s < 900) return 'imminent';
  return s < 7200 ? 'upcoming' : 'later';
}

export function absoluteDueText(dueText: string | null | undefined): string {
  const at = parseDueText(dueText);
  return at === null ? '' : formatDeadline(at);
}

export function completionTimeText(acknowledgedText: string | null | undefined): string {
  const at = parseDueText(acknowledgedText);
  return at === null ? '' : formatClockTime(at);
}
