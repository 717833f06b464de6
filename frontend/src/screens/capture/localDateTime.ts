/** Calendar fields of a local date-time text "YYYY-MM-DDTHH:MM"; month is 1-based. */
export interface LocalDateTimeParts {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
}

const LOCAL_TEXT = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})/;
const MINUTE_MS = 60_000;

/** Reads the leading "YYYY-MM-DDTHH:MM" of a trimmed text; anything else is null. */
export function parseLocalDateTime(text: string | null | undefined): LocalDateTimeParts | null {
  const match = LOCAL_TEXT.exec((text ?? '').trim());
  if (!match) return null;
  const [year, month, day, hour, minute] = match.slice(1).map(Number);
  return { year, month, day, hour, minute };
}

const pad = (n: number) => String(n).padStart(2, '0');

export function formatLocalDateTime(parts: LocalDateTimeParts): string {
  return `${String(parts.year).padStart(4, '0')}-${pad(parts.month)}-${pad(parts.day)}T${pad(parts.hour)}:${pad(parts.minute)}`;
}

export function localPartsOf(ms: number): LocalDateTimeParts {
  const d = new Date(ms);
  return {
    year: d.getFullYear(),
    month: d.getMonth() + 1,
    day: d.getDate(),
    hour: d.getHours(),
    minute: d.getMinutes(),
  };
}

/** The instant of local calendar fields; the Date constructor carries overflowing days into the next month. */
export function localPartsToMs(parts: LocalDateTimeParts): number {
  return new Date(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, 0, 0).getTime();
}

/** An instant as local "YYYY-MM-DDTHH:MM". */
export function toLocalDateTimeText(ms: number): string {
  return formatLocalDateTime(localPartsOf(ms));
}

/** A local text as an instant, or null when it does not read. */
export function localTextToMs(text: string | null | undefined): number | null {
  const parts = parseLocalDateTime(text);
  return parts ? localPartsToMs(parts) : null;
}

/** Rounded up to a whole minute; an instant already on one stays. */
export function nextWholeMinuteMs(nowMs: number): number {
  return Math.ceil(nowMs / MINUTE_MS) * MINUTE_MS;
}

export function nextWholeMinuteText(nowMs: number): string {
  return toLocalDateTimeText(nextWholeMinuteMs(nowMs));
}

/** The next calendar day at 09:00 local time. */
export function tomorrowAtNineMs(nowMs: number): number {
  const d = new Date(nowMs);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1, 9, 0, 0, 0).getTime();
}

export function daysInMonth(year: number, month: number): number {
  return new Date(year, month, 0).getDate();
}

export function formatDeadline(ms: number): string {
  return new Date(ms).toLocaleString(undefined, {
    weekday: 'short',
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  });
}

export function formatClockTime(ms: number): string {
  return new Date(ms).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' });
}
