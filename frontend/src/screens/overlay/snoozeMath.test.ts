import { describe, expect, it } from 'vitest';
import type { TaskItem } from '../../types';
import { accountabilityNote, shortenedSnooze, snoozeBaseMinutes, snoozeCountToday } from './snoozeMath';

describe('snooze arithmetic', () => {
  it.each([
    [15, [15, 7, 3, 1, 1]],
    [180, [180, 90, 45, 22, 11, 5, 2, 1]],
    [5, [5, 2, 1, 1]],
  ])('base %s halves per snooze today', (base, expected) => {
    expect(expected.map((_, n) => shortenedSnooze(base, n))).toEqual(expected);
  });

  it.each([
    [60, 60],
    [20, 5],
    [0, 5],
  ])('default %s gives the base %s', (minutes, base) => {
    expect(snoozeBaseMinutes(minutes)).toBe(base);
  });

  it.each([
    [15, 0, null],
    [15, 2, 'Snoozed 2x today, accountability mode is shortening your snooze time.'],
    [5, 3, 'This is the shortest snooze allowed. Complete it or reschedule instead.'],
    [15, 4, 'This is the shortest snooze allowed. Complete it or reschedule instead.'],
  ])('note for base %s after %s snoozes', (base, count, note) => {
    expect(accountabilityNote(base, count)).toBe(note);
  });

  it('counts only snoozes of the local today', () => {
    // 23:30 UTC on 1 June is already 2 June in Berlin.
    const now = Date.UTC(2026, 5, 1, 23, 30);
    const withCount = (date: string) => ({ snooze_count_today: 4, snooze_count_date: date }) as TaskItem;
    expect(snoozeCountToday(withCount('2026-06-02'), now)).toBe(4);
    expect(snoozeCountToday(withCount('2026-06-01'), now)).toBe(0);
    expect(snoozeCountToday(null, now)).toBe(0);
  });
});
