import { describe, expect, it } from 'vitest';
import { inTimeZone } from '../test/timeZone';
import { countCompletedToday } from './completedToday';
import { compactDistance, formatDueLabel, formatRelativeDue } from './dueLabels';
import { parseDueText } from './dueText';
import { makeTask } from '../test/tasks';

const utc = (text: string) => Date.parse(text);

describe('parseDueText', () => {
  it.each([
    ['2030-01-01T09:00:00Z', utc('2030-01-01T09:00:00Z')],
    ['2030-01-01T09:00:00.250Z', utc('2030-01-01T09:00:00.250Z')],
    ['2030-01-01T09:00:00.123456789Z', utc('2030-01-01T09:00:00.123Z')],
    ['  2030-01-01T09:00:00Z  ', utc('2030-01-01T09:00:00Z')],
    // No zone: UTC, not the local zone of the machine.
    ['2030-01-01T09:00:00', utc('2030-01-01T09:00:00Z')],
    ['2030-01-01T09:00', utc('2030-01-01T09:00:00Z')],
    ['2030-01-01T09:00:00+02:00', utc('2030-01-01T07:00:00Z')],
    ['2030-01-01T09:00:00+0530', utc('2030-01-01T03:30:00Z')],
    ['2030-01-01T09:00:00-05', utc('2030-01-01T14:00:00Z')],
    ['2026-12-14T18:30:00+00:00', utc('2026-12-14T18:30:00Z')],
  ])('%s reads as its instant', (text, expected) => {
    expect(parseDueText(text)).toBe(expected);
  });

  it.each([
    [null],
    [undefined],
    [''],
    ['   '],
    ['tomorrow'],
    ['2030-13-01T09:00:00Z'],
    ['2030-02-30T09:00:00Z'],
    ['2030-01-01T25:00:00Z'],
    // A zone is present but the rest is wrong: no second try with Z.
    ['2030-01-01 nine o clock+02:00'],
    ['2030-01-01T09:00:00ZZ'],
  ])('%j reads as none', (text) => {
    expect(parseDueText(text)).toBeNull();
  });
});

describe('due labels', () => {
  const now = utc('2030-06-01T12:00:00Z');
  const at = (deltaMs: number) => new Date(now + deltaMs).toISOString();

  it.each([
    [59_000, 'Due in 59s'],
    [89_000, 'Due in 1m'],
    [90_000, 'Due in 2m'],
    [999, 'Due now'],
    [-999, 'Due now'],
    [-1000, '1s overdue'],
    [-(23 * 3600 + 40 * 60) * 1000, '23h 40m overdue'],
    [3 * 3600_000, 'Due in 3h'],
    [(47 * 60 + 45) * 60_000, 'Due in 2d'],
    [(26 * 60 + 10) * 60_000, 'Due in 1d 2h'],
    [48 * 3600_000, 'Due in 2d'],
  ])('%i ms away reads %s', (delta, label) => {
    expect(formatRelativeDue(at(delta), now)).toBe(label);
  });

  it('names missing and unreadable due texts', () => {
    expect(formatRelativeDue(null, now)).toBe('No due time');
    expect(formatRelativeDue('soon', now)).toBe('No due time');
    expect(formatDueLabel(null)).toBe('Due: not set');
    expect(formatDueLabel('soon')).toBe('Due: invalid date');
  });

  it('writes the due label in local time', () => {
    // Berlin is an hour ahead of UTC in December.
    expect(formatDueLabel('2026-12-14T17:30:00Z')).toMatch(/^Due: Mon, Dec 14,? 6:30\sPM$/);
  });

  it.each([
    ['2026-03-29T00:59:00Z', /1:59\sAM$/],
    // The clocks jump from 02:00 to 03:00 local time.
    ['2026-03-29T01:00:00Z', /3:00\sAM$/],
  ])('writes %s across the spring change in local time', (text, time) => {
    expect(formatDueLabel(text)).toMatch(time);
  });

  it('keeps whole hours and days without a zero remainder', () => {
    expect(compactDistance(3600)).toBe('1h');
    expect(compactDistance(86_400)).toBe('1d');
  });
});

describe('completed today', () => {
  const done = (ackIso: string | null) => makeTask({ acknowledged_at: ackIso });

  it('counts from local midnight on the day the clocks go forward', () => {
    // 29 March 2026: Berlin moves from +01:00 to +02:00; midnight is 23:00 UTC the day before.
    const now = utc('2026-03-29T10:00:00Z');
    const tasks = [
      done('2026-03-28T22:59:59Z'),
      done('2026-03-28T23:00:00Z'),
      done('2026-03-29T09:00:00Z'),
      done('not a time'),
      makeTask({ acknowledged_at: null }),
    ];
    expect(countCompletedToday(tasks, now)).toBe(2);
  });

  describe('in a zone half an hour off the hour', () => {
    inTimeZone('Asia/Kolkata');
    it('counts from its own midnight', () => {
      const now = utc('2026-03-29T10:00:00Z');
      expect(countCompletedToday([done('2026-03-28T18:29:00Z'), done('2026-03-28T18:30:00Z')], now)).toBe(1);
    });
  });
});
