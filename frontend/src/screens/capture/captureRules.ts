import { formatCountdown, formatMinutes } from './durationLabels';
import {
  formatClockTime,
  formatDeadline,
  localPartsToMs,
  parseLocalDateTime,
  toLocalDateTimeText,
  tomorrowAtNineMs,
} from './localDateTime';

/** The choice outside the six presets: the custom date and time. */
export const CUSTOM_CHOICE = 'custom' as const;
export type DueChoice = number | typeof CUSTOM_CHOICE;

export interface Preset {
  label: string;
  /** Minutes from now; null for the next morning. */
  minutes: number | null;
}

export const PRESETS: readonly Preset[] = [
  { label: '5 min', minutes: 5 },
  { label: '15 min', minutes: 15 },
  { label: '30 min', minutes: 30 },
  { label: '1 hr', minutes: 60 },
  { label: '2 hr', minutes: 120 },
  { label: 'In the morning', minutes: null },
];

export const INITIAL_CHOICE: DueChoice = 2;
export const CHOICE_CYCLE: readonly DueChoice[] = [...PRESETS.map((_, i) => i), CUSTOM_CHOICE];

/** One step forward (+1) or back (-1) through the presets and the custom choice, wrapping. */
export function stepChoice(choice: DueChoice, step: 1 | -1): DueChoice {
  const at = Math.max(0, CHOICE_CYCLE.indexOf(choice));
  return CHOICE_CYCLE[(at + step + CHOICE_CYCLE.length) % CHOICE_CYCLE.length];
}

export function presetDueMs(index: number, nowMs: number): number {
  const minutes = PRESETS[index]?.minutes;
  return minutes == null ? tomorrowAtNineMs(nowMs) : nowMs + minutes * 60_000;
}

export interface DisplayTime {
  duration: string;
  deadline: string;
}

export function selectedDisplayTime(choice: DueChoice, customLocal: string, nowMs: number): DisplayTime {
  if (choice === CUSTOM_CHOICE) {
    const parts = parseLocalDateTime(customLocal);
    const at = parts ? localPartsToMs(parts) : NaN;
    return {
      duration: Number.isNaN(at) ? 'Now' : formatCountdown(at, nowMs),
      deadline: Number.isNaN(at) ? '' : formatDeadline(at),
    };
  }
  if (PRESETS[choice]?.minutes == null) {
    return { duration: 'Tomorrow', deadline: `Until ${formatClockTime(tomorrowAtNineMs(nowMs))}` };
  }
  const minutes = PRESETS[choice].minutes as number;
  return { duration: formatMinutes(minutes), deadline: `Until ${formatClockTime(nowMs + minutes * 60_000)}` };
}

export type CaptureDue =
  | { ok: true; dueAtIso: string; movedCustomLocal: string | null; movedDeadline: string | null }
  | { ok: false; error: string };

export const PAST_ERROR = 'Cannot set a reminder in the past.';

/**
 * The due instant of the chosen time at `nowMs`. A custom time that has passed is
 * moved on by whole local days, keeping its time of day across clock changes.
 */
export function resolveCaptureDue(choice: DueChoice, customLocal: string, nowMs: number): CaptureDue {
  if (choice !== CUSTOM_CHOICE) {
    return { ok: true, dueAtIso: new Date(presetDueMs(choice, nowMs)).toISOString(), movedCustomLocal: null, movedDeadline: null };
  }
  const parts = parseLocalDateTime(customLocal);
  let at = parts ? localPartsToMs(parts) : NaN;
  if (!parts || Number.isNaN(at)) return { ok: false, error: PAST_ERROR };
  // Counting days from the chosen fields (not from the last result) keeps the
  // time of day even when one of the days skipped that hour.
  let days = 0;
  while (at < nowMs) {
    days += 1;
    at = localPartsToMs({ ...parts, day: parts.day + days });
  }
  const moved = days > 0;
  return {
    ok: true,
    dueAtIso: new Date(at).toISOString(),
    movedCustomLocal: moved ? toLocalDateTimeText(at) : null,
    movedDeadline: moved ? formatDeadline(at) : null,
  };
}
