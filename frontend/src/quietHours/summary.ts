import type { QuietHoursActiveRule, QuietHoursRule, QuietHoursRuleStatus } from '../types';

export const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'] as const;

const WORKWEEK = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'];
const WEEKEND = ['Sat', 'Sun'];

/** 1st, 2nd, 3rd, 4th … 11th, 12th, 13th … 21st, 22nd, 23rd … 31st. */
export function ordinal(day: number): string {
  const lastTwo = day % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return `${day}th`;
  switch (day % 10) {
    case 1:
      return `${day}st`;
    case 2:
      return `${day}nd`;
    case 3:
      return `${day}rd`;
    default:
      return `${day}th`;
  }
}

function isNumberText(part: string | undefined): part is string {
  return part !== undefined && part.trim() !== '' && Number.isFinite(Number(part));
}

/** "HH:MM" as a time of day in the user's locale; anything unreadable is shown as it is. */
export function formatRuleTime(text: string, locale?: string): string {
  const [hour, minute] = text.split(':');
  if (!isNumberText(hour) || !isNumberText(minute)) return text;
  const moment = new Date(2000, 0, 1, Number(hour), Number(minute));
  return moment.toLocaleTimeString(locale, { hour: 'numeric', minute: '2-digit' });
}

function sameSet(days: string[], wanted: string[]): boolean {
  const set = new Set(days);
  return set.size === wanted.length && wanted.every((d) => set.has(d));
}

function dayPart(days: string[]): string {
  if (new Set(days).size === 7) return 'Daily';
  if (sameSet(days, WORKWEEK)) return 'Weekdays';
  if (sameSet(days, WEEKEND)) return 'Weekends';
  return days.join(', ');
}

/** One line for a rule, such as "Weekdays 08:00 – 11:00" or "3rd 22:00 – 07:00". */
export function summarizeQuietHoursRule(rule: QuietHoursRule, locale?: string): string {
  const range = `${formatRuleTime(rule.start, locale)} – ${formatRuleTime(rule.end, locale)}`;
  if (rule.dates.length > 0 && rule.days.length === 0) {
    const dates = [...rule.dates].sort((a, b) => a - b).map(ordinal);
    return `${dates.join(', ')} ${range}`;
  }
  if (rule.days.length > 0) return `${dayPart(rule.days)} ${range}`;
  return `Daily ${range}`;
}

/** The latest end among the rules in force, compared as text; none when no rule is in force. */
export function latestActiveEnd(activeRules: QuietHoursActiveRule[] | undefined): string | null {
  let latest: string | null = null;
  for (const { end } of activeRules ?? []) {
    if (latest === null || end > latest) latest = end;
  }
  return latest;
}

/** The toolbar's banner text while a rule holds, or none. */
export function quietHoursStatusText(
  active: boolean,
  rules: QuietHoursRule[],
  ruleStati: QuietHoursRuleStatus[],
  locale?: string,
): string | null {
  if (!active || rules.length === 0) return null;
  const first = ruleStati.find((s) => s.status === 'active' && s.index >= 0 && s.index < rules.length);
  if (!first) return null;
  return `Quiet hours (${summarizeQuietHoursRule(rules[first.index], locale)}) — reminders won't auto-open. Adjust in Settings → Quiet Hours.`;
}

/**
 * The title row's pill in two parts, drawn in two weights: "Suppressed until 17:00" and
 * " (Rules 1, 3)", the second empty when the core named no rule.
 */
export function suppressedPillParts(
  activeEnd: string | null,
  activeIndices: number[],
): { head: string; rules: string } {
  const head = activeEnd === null ? 'Suppressed' : `Suppressed until ${activeEnd}`;
  if (activeIndices.length === 0) return { head, rules: '' };
  const word = activeIndices.length > 1 ? 'Rules' : 'Rule';
  return { head, rules: ` (${word} ${activeIndices.map((i) => i + 1).join(', ')})` };
}
