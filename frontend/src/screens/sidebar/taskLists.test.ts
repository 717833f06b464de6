import { inTimeZone } from '../../test/timeZone';
import { describe, expect, it } from 'vitest';
import type { TaskItem } from '../../types';
import { absoluteDueText, completionTimeText, formatDueLabel, formatRelativeDue, urgencyOf } from './dueLabels';
import { completedBounds, completedGrouped, deriveTaskLists, nextUpFlyLayout, sortedActiveOrdered } from './taskLists';

inTimeZone('America/New_York');

function task(id: string, fields: Partial<TaskItem> = {}): TaskItem {
  return {
    id,
    kind: 'Reminder',
    title: id,
    escalation: { criticality: 1, stage: 'Strict', escalate_after_minutes: 0, snooze_minutes: 5 },
    created_at: '2026-01-01T00:00:00Z',
    snooze_count_today: 0,
    snooze_count_date: '',
    ...fields,
  };
}

const ids = (list: TaskItem[]) => list.map((t) => t.id);
const local = (text: string) => new Date(text).getTime();

describe('open task order', () => {
  it('sorts dated tasks by due time, then undated ones in list order', () => {
    const tasks = [
      task('ten', { due_at: '2026-06-01T14:00:00Z' }),
      task('none-a'),
      task('nine', { due_at: '2026-06-01T13:00:00Z' }),
      task('done', { due_at: '2026-06-01T12:00:00Z', acknowledged_at: '2026-06-01T12:01:00Z' }),
      task('eleven', { due_at: '2026-06-01T15:00:00Z' }),
      task('none-b', { due_at: '' }),
    ];
    const lists = deriveTaskLists(tasks, local('2026-06-01T08:00:00'), 'active', null, 'source');
    expect(ids(lists.nextUpTasks)).toEqual(['nine', 'ten', 'eleven']);
    expect(ids(lists.activeBrowseTasks)).toEqual(['none-a', 'none-b']);
    expect(deriveTaskLists(tasks, 0, 'completed', null, 'source').activeBrowseTasks).toEqual([]);
  });

  it('an unreadable due time sorts first; equal times keep list order', () => {
    const tasks = [
      task('a', { due_at: '2026-06-01T13:00:00Z' }),
      task('b', { due_at: '2026-06-01T13:00:00Z' }),
      task('bad', { due_at: 'tomorrow-ish' }),
    ];
    expect(ids(sortedActiveOrdered(tasks))).toEqual(['bad', 'a', 'b']);
  });
});

describe('flying title layout', () => {
  const nextUp = [task('a'), task('b'), task('c')];
  it.each([
    ['no flyout', null, 'target', false, 3],
    ['still in the panel', { layoutId: 'f', title: 'zzz' }, 'source', false, 3],
    ['landing on a next-up row', { layoutId: 'f', title: 'b' }, 'target', false, 3],
    ['not among next up', { layoutId: 'f', title: 'zzz' }, 'target', true, 2],
  ] as const)('%s', (_, flyout, phase, orphan, rows) => {
    const layout = nextUpFlyLayout(nextUp, flyout, phase);
    expect([layout.showOrphanFly, layout.rows.length]).toEqual([orphan, rows]);
  });
});

describe('completed groups', () => {
  const done = (id: string, at: string | null) => task(id, { acknowledged_at: at });

  it('groups by today, this week (from Monday) and past, newest first', () => {
    // Thursday 2026-06-04; the week began on Monday 2026-06-01.
    const now = local('2026-06-04T15:00:00');
    const groups = completedGrouped(
      [
        done('mon-early', '2026-06-01T04:00:00.000Z'),
        done('today-1', '2026-06-04T05:00:00.000Z'),
        done('sun', '2026-06-01T03:59:00.000Z'),
        done('today-2', '2026-06-04T12:00:00.000Z'),
        done('tue', '2026-06-02T12:00:00.000Z'),
        done('bad', 'never'),
      ],
      now,
    );
    expect({ today: ids(groups.today), thisWeek: ids(groups.thisWeek), past: ids(groups.past) }).toEqual({
      today: ['today-2', 'today-1'],
      thisWeek: ['tue', 'mon-early'],
      past: ['sun', 'bad'],
    });
    expect(completedBounds(now)).toEqual({
      todayStartIso: '2026-06-04T04:00:00.000Z',
      weekStartIso: '2026-06-01T04:00:00.000Z',
    });
  });

  it('on a Monday "This week" is empty and Sunday is past', () => {
    const now = local('2026-06-08T09:00:00');
    const groups = completedGrouped([done('sun', '2026-06-07T20:00:00.000Z'), done('mon', '2026-06-08T05:00:00.000Z')], now);
    expect([ids(groups.today), ids(groups.thisWeek), ids(groups.past)]).toEqual([['mon'], [], ['sun']]);
  });

  it('on a Sunday the week began six days earlier', () => {
    expect(completedBounds(local('2026-06-07T23:30:00')).weekStartIso).toBe('2026-06-01T04:00:00.000Z');
  });

  it('a week over the autumn clock change starts at local midnight', () => {
    // Clocks go back on Sunday 2026-11-01; Monday 2026-10-26 was still on daylight time.
    expect(completedBounds(local('2026-11-01T12:00:00'))).toEqual({
      todayStartIso: '2026-11-01T04:00:00.000Z',
      weekStartIso: '2026-10-26T04:00:00.000Z',
    });
    expect(completedBounds(local('2026-11-02T12:00:00')).weekStartIso).toBe('2026-11-02T05:00:00.000Z');
  });
});

describe('due labels', () => {
  const now = Date.UTC(2026, 5, 1, 12, 0, 0);
  const at = (seconds: number) => new Date(now + seconds * 1000).toISOString();

  it.each([
    [null, 'No due time'],
    ['garbage', 'No due time'],
    [at(0.5), 'Due now'],
    [at(-0.9), 'Due now'],
    [at(59), 'Due in 59s'],
    [at(89), 'Due in 1m'],
    [at(90), 'Due in 2m'],
    [at(-120), '2m overdue'],
    [at(3600), 'Due in 1h'],
    [at(-(23 * 3600 + 40 * 60)), '23h 40m overdue'],
    [at(86400 + 23 * 3600 + 45 * 60), 'Due in 2d'],
    [at(86400 + 5 * 3600), 'Due in 1d 5h'],
    [at(3 * 86400), 'Due in 3d'],
  ])('formatRelativeDue(%s) is %s', (due, text) => {
    expect(formatRelativeDue(due, now)).toBe(text);
  });

  it('reads a zone-less text as UTC and keeps an offset', () => {
    expect(formatRelativeDue('2026-06-01T12:05:00', now)).toBe('Due in 5m');
    expect(formatRelativeDue('2026-06-01T14:05:00+02:00', now)).toBe('Due in 5m');
  });

  it('writes the absolute label in the local zone', () => {
    const options = { weekday: 'short', month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' } as const;
    const expected = new Date(now).toLocaleString(undefined, options);
    expect(formatDueLabel(at(0))).toBe(`Due: ${expected}`);
    expect(absoluteDueText(at(0))).toBe(expected);
    expect(formatDueLabel(null)).toBe('Due: not set');
    expect(formatDueLabel('nope')).toBe('Due: invalid date');
    expect(absoluteDueText('nope')).toBe('');
    expect(completionTimeText(at(0))).toBe(new Date(now).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' }));
    expect(completionTimeText(null)).toBe('');
  });

  it.each([
    [null, 'later'],
    [at(-60), 'imminent'],
    [at(899), 'imminent'],
    [at(900), 'upcoming'],
    [at(7199), 'upcoming'],
    [at(7200), 'later'],
  ])('urgency of %s is %s', (due, urgency) => {
    expect(urgencyOf(due, now)).toBe(urgency);
  });
});
