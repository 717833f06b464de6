import { describe, expect, it } from 'vitest';
import { CUSTOM_CHOICE, PAST_ERROR, resolveCaptureDue, selectedDisplayTime, stepChoice } from './captureRules';
import { formatCountdown, formatMinutes } from './durationLabels';
import { nextWholeMinuteText, parseLocalDateTime, toLocalDateTimeText } from './localDateTime';

// The tests run in Europe/Berlin, which moves from 02:00 to 03:00 on 2026-03-29 and from 03:00 back to 02:00 on 2026-10-25.
const local = (text: string) => new Date(text).getTime(); // zone-less date-time: local time

describe('duration labels', () => {
  it.each([
    [5, '5 min'],
    [0.2, '1 min'],
    [59.4, '59 min'],
    [60, '1h'],
    [90, '1h 30m'],
    [180, '3h'],
    [1439, '23h 59m'],
    [1440, '1d'],
    [1500, '1d 1h'],
    [1530, '1d 1h'],
  ])('formatMinutes(%s) is %s', (minutes, text) => {
    expect(formatMinutes(minutes)).toBe(text);
  });

  it.each([
    [0, 'Now'],
    [-5_000, 'Now'],
    [29_000, '0 min'],
    [31_000, '1 min'],
    [45 * 60_000, '45 min'],
    [25 * 3_600_000, '1d 1h'],
  ])('formatCountdown %s ms ahead is %s', (ahead, text) => {
    const now = local('2026-06-01T12:00:00');
    expect(formatCountdown(now + ahead, now)).toBe(text);
  });
});

describe('local date-time texts', () => {
  it('reads only the leading YYYY-MM-DDTHH:MM form', () => {
    expect(parseLocalDateTime(' 2026-03-29T08:05:59Z ')).toEqual({ year: 2026, month: 3, day: 29, hour: 8, minute: 5 });
    for (const bad of ['', '2026-3-29T08:05', '2026-03-29 08:05', 'x2026-03-29T08:05', null]) {
      expect(parseLocalDateTime(bad)).toBeNull();
    }
  });

  it('rounds up to the next whole minute and keeps one already whole', () => {
    expect(nextWholeMinuteText(local('2026-12-31T23:59:00.001'))).toBe('2027-01-01T00:00');
    expect(nextWholeMinuteText(local('2026-12-31T23:59:00'))).toBe('2026-12-31T23:59');
  });
});

describe('choice cycle', () => {
  it.each([
    [5, 1, CUSTOM_CHOICE],
    [0, -1, CUSTOM_CHOICE],
    [CUSTOM_CHOICE, -1, 5],
    [CUSTOM_CHOICE, 1, 0],
    [2, 1, 3],
  ] as const)('from %s by %s gives %s', (from, step, to) => {
    expect(stepChoice(from, step)).toBe(to);
  });
});

describe('due instant of a save', () => {
  const due = (choice: number | typeof CUSTOM_CHOICE, custom: string, now: string) =>
    resolveCaptureDue(choice, custom, local(now));

  it.each([
    ['a preset adds its minutes', 2, '', '2026-06-01T10:00:00', '2026-06-01T08:30:00.000Z', null],
    ['the morning preset after midnight is the next day', 5, '', '2026-06-02T00:30:00', '2026-06-03T07:00:00.000Z', null],
    ['the morning preset over the spring change', 5, '', '2026-03-28T22:00:00', '2026-03-29T07:00:00.000Z', null],
    ['the morning preset over the autumn change', 5, '', '2026-10-24T22:00:00', '2026-10-25T08:00:00.000Z', null],
    ['a future custom time stays', CUSTOM_CHOICE, '2026-06-01T11:00', '2026-06-01T10:00:00', '2026-06-01T09:00:00.000Z', null],
    ['a passed custom time moves one day', CUSTOM_CHOICE, '2026-06-01T08:00', '2026-06-01T10:00:00', '2026-06-02T06:00:00.000Z', '2026-06-02T08:00'],
    ['a leftover from two days before moves two days', CUSTOM_CHOICE, '2026-05-30T10:00', '2026-06-01T09:00:00', '2026-06-01T08:00:00.000Z', '2026-06-01T10:00'],
    ['just before midnight, seen just after it', CUSTOM_CHOICE, '2026-06-01T23:59', '2026-06-02T00:01:00', '2026-06-02T21:59:00.000Z', '2026-06-02T23:59'],
    ['a moved time keeps its hour over the spring change', CUSTOM_CHOICE, '2026-03-28T10:00', '2026-03-29T09:00:00', '2026-03-29T08:00:00.000Z', '2026-03-29T10:00'],
    ['a moved time keeps its hour over the autumn change', CUSTOM_CHOICE, '2026-10-24T10:00', '2026-10-25T09:00:00', '2026-10-25T09:00:00.000Z', '2026-10-25T10:00'],
  ] as const)('%s', (_, choice, custom, now, iso, moved) => {
    const result = due(choice, custom, now);
    expect(result).toMatchObject({ ok: true, dueAtIso: iso, movedCustomLocal: moved });
  });

  it('a custom time equal to now is not moved', () => {
    expect(due(CUSTOM_CHOICE, '2026-06-01T10:00', '2026-06-01T10:00:00')).toMatchObject({ movedCustomLocal: null });
  });

  it('an unreadable custom time is refused as past', () => {
    expect(due(CUSTOM_CHOICE, 'soon', '2026-06-01T10:00:00')).toEqual({ ok: false, error: PAST_ERROR });
  });

  it('a time skipped by the spring change lands after the gap', () => {
    const result = due(CUSTOM_CHOICE, '2026-03-28T02:30', '2026-03-29T01:00:00');
    expect(result.ok && toLocalDateTimeText(Date.parse(result.dueAtIso))).toBe('2026-03-29T03:30');
  });
});

describe('time display', () => {
  const now = local('2026-06-01T10:00:00');
  const until = (ms: number) => `Until ${new Date(ms).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' })}`;

  it.each([
    [0, '5 min', 5],
    [3, '1h', 60],
    [4, '2h', 120],
  ])('preset %s reads %s', (choice, duration, minutes) => {
    expect(selectedDisplayTime(choice, '', now)).toEqual({ duration, deadline: until(now + minutes * 60_000) });
  });

  it('the morning preset reads Tomorrow until 9', () => {
    expect(selectedDisplayTime(5, '', now)).toEqual({ duration: 'Tomorrow', deadline: until(local('2026-06-02T09:00:00')) });
  });

  it('a custom time counts down and names its day', () => {
    const shown = selectedDisplayTime(CUSTOM_CHOICE, '2026-06-01T10:45', now);
    expect(shown.duration).toBe('45 min');
    expect(shown.deadline).toBe(
      new Date(local('2026-06-01T10:45:00')).toLocaleString(undefined, {
        weekday: 'short',
        month: 'short',
        day: 'numeric',
        hour: 'numeric',
        minute: '2-digit',
      }),
    );
    expect(selectedDisplayTime(CUSTOM_CHOICE, '2026-06-01T09:00', now).duration).toBe('Now');
  });
});
