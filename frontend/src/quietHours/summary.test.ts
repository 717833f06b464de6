import { describe, expect, it } from 'vitest';
import type { QuietHoursRule } from '../types';
import { formatRuleTime, ordinal, quietHoursStatusText, summarizeQuietHoursRule, suppressedPillParts } from './summary';

const rule = (r: Partial<QuietHoursRule>): QuietHoursRule => ({ days: [], dates: [], start: '', end: '', ...r });
const WEEK = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'];

describe('ordinal', () => {
  it.each([
    [1, '1st'], [2, '2nd'], [3, '3rd'], [4, '4th'], [10, '10th'], [11, '11th'], [12, '12th'], [13, '13th'],
    [20, '20th'], [21, '21st'], [22, '22nd'], [23, '23rd'], [24, '24th'], [30, '30th'], [31, '31st'],
  ])('%i gives %s', (day, text) => expect(ordinal(day)).toBe(text));
});

// The numeric hour of a 24-hour locale has no leading zero: 8:00, not 08:00.
describe('summarizeQuietHoursRule', () => {
  it.each<[string, Partial<QuietHoursRule>, string]>([
    ['the work week', { days: WEEK, start: '08:00', end: '11:00' }, 'Weekdays 8:00 – 11:00'],
    ['the work week in another order', { days: ['Fri', 'Mon', 'Wed', 'Tue', 'Thu'], start: '08:00', end: '11:00' }, 'Weekdays 8:00 – 11:00'],
    ['one date across midnight', { dates: [3], start: '22:00', end: '07:00' }, '3rd 22:00 – 7:00'],
    ['several dates, sorted', { dates: [31, 2, 21], start: '09:00', end: '10:30' }, '2nd, 21st, 31st 9:00 – 10:30'],
    ['the weekend', { days: ['Sun', 'Sat'], start: '10:00', end: '12:00' }, 'Weekends 10:00 – 12:00'],
    ['all seven days', { days: ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'], start: '00:00', end: '06:00' }, 'Daily 0:00 – 6:00'],
    ['other days as stored', { days: ['Wed', 'Mon'], start: '13:00', end: '17:00' }, 'Wed, Mon 13:00 – 17:00'],
    ['six days are not daily', { days: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'], start: '13:00', end: '17:00' }, 'Mon, Tue, Wed, Thu, Fri, Sat 13:00 – 17:00'],
    ['no days and no dates', { start: '13:00', end: '17:00' }, 'Daily 13:00 – 17:00'],
    ['days win over dates', { days: WEEK, dates: [5], start: '13:00', end: '17:00' }, 'Weekdays 13:00 – 17:00'],
    ['unreadable times as they are', { days: WEEK, start: '', end: 'later' }, 'Weekdays  – later'],
  ])('%s', (_name, r, text) => expect(summarizeQuietHoursRule(rule(r), 'en-GB')).toBe(text));

  it('writes the times in the given locale', () => {
    expect(formatRuleTime('08:05', 'en-US')).toBe('8:05 AM');
    expect(formatRuleTime('22:00', 'en-US')).toBe('10:00 PM');
    expect(formatRuleTime('9:7', 'en-GB')).toBe('9:07');
  });
});

describe('quietHoursStatusText', () => {
  const rules = [rule({ days: WEEK, start: '08:00', end: '11:00' }), rule({ dates: [3], start: '22:00', end: '07:00' })];
  const text = 'Quiet hours (3rd 22:00 – 7:00) — reminders won\'t auto-open. Adjust in Settings → Quiet Hours.';

  it.each([
    ['the first rule reported active', true, [{ index: 0, status: 'inactive', end: null }, { index: 1, status: 'active', end: '07:00' }], text],
    ['nothing while quiet hours are off', false, [{ index: 1, status: 'active', end: '07:00' }], null],
    ['nothing when no rule is active', true, [{ index: 0, status: 'incomplete', end: null }], null],
    ['nothing for an index past the rules', true, [{ index: 2, status: 'active', end: '07:00' }], null],
  ] as const)('%s', (_name, active, stati, expected) => {
    expect(quietHoursStatusText(active, rules, [...stati], 'en-GB')).toBe(expected);
  });

  it('is none without rules', () => {
    expect(quietHoursStatusText(true, [], [{ index: 0, status: 'active', end: '07:00' }])).toBeNull();
  });
});

describe('suppressedPillParts', () => {
  it.each([
    [null, [], 'Suppressed', ''],
    ['17:00', [0], 'Suppressed until 17:00', ' (Rule 1)'],
    ['17:00', [0, 2], 'Suppressed until 17:00', ' (Rules 1, 3)'],
  ] as const)('%s %j', (end, indices, head, rules) => {
    expect(suppressedPillParts(end, [...indices])).toEqual({ head, rules });
  });
});
