const HAS_ZONE = /z|[+-]\d{2}(:?\d{2})?$/i;

/** Milliseconds of a task's instant text; a text without a zone counts as UTC; null when it does not read. */
export function parseDueText(text: string | null | undefined): number | null {
  const trimmed = (text ?? '').trim();
  if (!trimmed) return null;
  let ms = Date.parse(trimmed);
  // Date.parse reads a zone-less date-time as local time, so UTC is asked for explicitly.
  if (!HAS_ZONE.test(trimmed)) {
    const utc = Date.parse(`${trimmed}Z`);
    if (!Number.isNaN(utc)) ms = utc;
  }
  return Number.isNaN(ms) ? null : ms;
}
