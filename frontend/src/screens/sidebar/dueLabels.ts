import { parseDueText } from '../../app/dueText';

export { formatDueLabel, formatRelativeDue } from '../../app/dueLabels';
import { formatClockTime, formatDeadline } from '../capture/localDateTime';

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
