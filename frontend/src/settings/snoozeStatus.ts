import { parseDueText } from '../app/dueText';

export interface NotificationSnoozeStatus {
  text: string;
}

/** Whether a notifications-snooze deadline still lies ahead of the clock. */
export function snoozeDeadlineAhead(untilIso: string | null, nowMs: number): boolean {
  const until = parseDueText(untilIso);
  return until !== null && until > nowMs;
}

/** "Snoozed until 3:45 PM (~12 min) — reminders won't auto-open", or null when no snooze lies ahead. */
export function notificationSnoozeStatusText(untilIso: string | null, nowMs: number): NotificationSnoozeStatus | null {
  const until = parseDueText(untilIso);
  if (until === null || until <= nowMs) return null;
  const minutesLeft = Math.max(1, Math.ceil((until - nowMs) / 60_000));
  const time = new Date(until).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' });
  return { text: `Snoozed until ${time} (~${minutesLeft} min) — reminders won't auto-open` };
}
