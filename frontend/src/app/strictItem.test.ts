import { describe, expect, it } from 'vitest';
import { makeTask } from '../test/tasks';
import { findStrictItem } from './strictItem';

const NOW = Date.parse('2030-06-01T12:00:00Z');
const iso = (deltaMs: number) => new Date(NOW + deltaMs).toISOString();

describe('the overlay task', () => {
  it('is the earliest due open task; equal instants keep the list order; kind plays no part', () => {
    const later = makeTask({ title: 'later', due_at: iso(-1000) });
    const firstTie = makeTask({ title: 'first tie', kind: 'Note', due_at: iso(-60_000) });
    const secondTie = makeTask({ title: 'second tie', due_at: iso(-60_000) });
    const done = makeTask({ title: 'done', due_at: iso(-3_600_000), acknowledged_at: iso(-10) });
    expect(findStrictItem([later, firstTie, secondTie, done], NOW)?.title).toBe('first tie');
  });

  it.each([
    ['due exactly now', iso(0), true],
    ['due a moment ago', iso(-1), true],
    ['due a moment ahead', iso(1000), false],
    ['with no due time', null, false],
    ['with an unreadable due time', 'someday', false],
    ['with a due time without a zone, read as UTC', '2030-06-01T11:59:00', true],
  ])('a task %s takes over: %s', (_name, due_at, takes) => {
    expect(findStrictItem([makeTask({ due_at })], NOW) !== null).toBe(takes);
  });

  it('uses the real time when it is ahead of the last clock tick', () => {
    const task = makeTask({ due_at: new Date(Date.now() - 10).toISOString() });
    expect(findStrictItem([task], 0)).toBe(task);
  });
});
