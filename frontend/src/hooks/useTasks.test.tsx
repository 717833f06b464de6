import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeAnswer } from '../test/fakeBridge';
import { makeTask } from '../test/tasks';
import { useTasks } from './useTasks';

const NOW = Date.parse('2026-12-16T09:00:00Z');
const open = makeTask({ title: 'Buy milk', due_at: '2026-12-16T10:00:00Z' });
const done = makeTask({ title: 'Call the bank', acknowledged_at: '2026-12-16T08:00:00Z' });

function mount(answers: Record<string, FakeAnswer>) {
  const fake = installFakeBridge({ list_tasks: { ok: [open, done] }, minimize_when_idle: { ok: null }, ...answers });
  const hook = renderHook(() => useTasks(NOW));
  return { fake, state: () => hook.result.current };
}

describe('task commands', () => {
  it.each([
    ['handleSubmit', ['Stand-up', '2026-12-16T09:30:00.000Z'], 'create_timed_task', { title: 'Stand-up', dueAtIso: '2026-12-16T09:30:00.000Z' }],
    ['completeTask', ['id-1'], 'complete_task', { id: 'id-1' }],
    ['restoreTask', ['id-1'], 'restore_task', { id: 'id-1' }],
    ['deleteTask', ['id-1'], 'delete_task', { id: 'id-1' }],
    ['snoozeTask', ['id-1', 15], 'snooze_task', { id: 'id-1', minutes: 15 }],
    ['clearAllCompleted', [], 'clear_completed_tasks', {}],
    ['clearGroup', ['2026-12-14T23:00:00.000Z', null], 'clear_completed_tasks_range', { afterIso: '2026-12-14T23:00:00.000Z', beforeIso: null }],
  ] as const)('%s sends %s, then reloads the list', async (op, args, cmd, sent) => {
    const { fake, state } = mount({ [cmd]: { ok: null } });
    await act(() => (state()[op] as (...a: unknown[]) => Promise<void>)(...args));
    expect(fake.calls).toEqual([
      { cmd, args: sent },
      { cmd: 'list_tasks', args: {} },
    ]);
    expect(state().tasks).toEqual([open, done]);
    expect(state().activeTasks).toEqual([open]);
    expect(state().completedTasks).toEqual([done]);
  });

  it('a failing command rejects with its error and leaves the list as it was', async () => {
    const { fake, state } = mount({ complete_task: { err: 'repository error: not found' } });
    await act(() => state().refreshTasks());
    fake.calls.length = 0;
    await act(async () => {
      await expect(state().completeTask('gone')).rejects.toBe('repository error: not found');
    });
    expect(fake.commands()).toEqual(['complete_task']);
    expect(state().tasks).toEqual([open, done]);
  });

  it('the overlay\'s complete and snooze ask to minimise only after success, and never reject', async () => {
    const { fake, state } = mount({ complete_task: { ok: null }, snooze_task: { err: 'database error: locked' } });
    await act(() => state().completeFromStrict('a'));
    expect(fake.calls.at(-1)).toEqual({ cmd: 'minimize_when_idle', args: { force: false } });
    fake.calls.length = 0;
    await act(() => state().snoozeFromStrict('a', 5));
    expect(fake.commands()).toEqual(['snooze_task']);
  });

  it('a refused minimise is swallowed', async () => {
    const { state } = mount({ minimize_when_idle: { err: 'Cannot minimize: a reminder is already due.' } });
    await expect(state().minimizeWhenIdleQuiet(true)).resolves.toBeUndefined();
  });

  it('outside the desktop runtime does nothing and keeps the list empty', async () => {
    const hook = renderHook(() => useTasks(NOW));
    await act(() => hook.result.current.completeTask('a'));
    await act(() => hook.result.current.refreshTasks());
    expect(hook.result.current.tasks).toEqual([]);
    expect(hook.result.current.strictItem).toBeNull();
  });

  it('the overlay task and its key follow the list', async () => {
    const due = makeTask({ title: 'Due', due_at: '2026-12-16T08:00:00Z' });
    const { fake, state } = mount({ list_tasks: { ok: [open, due] } });
    vi.useFakeTimers({ now: NOW, toFake: ['Date'] });
    try {
      await act(() => state().refreshTasks());
      expect(state().strictItem).toEqual(due);
      expect(state().strictPanelKey).toBe(due.id);
      fake.answers.list_tasks = { ok: [open] };
      await act(() => state().refreshTasks());
      expect(state().strictPanelKey).toBe('');
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('copying titles', () => {
  it('writes one "- title" line per task through the core and answers the count', async () => {
    const { fake, state } = mount({ write_clipboard: { ok: null } });
    await act(() => state().refreshTasks());
    const two = [makeTask({ title: 'Buy milk' }), makeTask({ title: 'Call the bank' })];
    await expect(state().copyGroupToClipboard(two)).resolves.toBe(2);
    expect(fake.calls.at(-1)).toEqual({ cmd: 'write_clipboard', args: { text: '- Buy milk\n- Call the bank' } });
    await expect(state().copyCompletedToClipboard()).resolves.toBe(1);
    expect(fake.calls.at(-1)?.args).toEqual({ text: '- Call the bank' });
  });

  it('falls back to the document\'s copy command when the core cannot write', async () => {
    const { state } = mount({ write_clipboard: { err: 'no pasteboard' } });
    const copied: string[] = [];
    const original = document.execCommand;
    document.execCommand = vi.fn((command: string) => {
      const area = document.querySelector('textarea');
      if (command === 'copy' && area) copied.push(area.value);
      return true;
    });
    await expect(state().copyGroupToClipboard([makeTask({ title: 'Buy milk' })])).resolves.toBe(1);
    expect(copied).toEqual(['- Buy milk']);
    expect(document.querySelector('textarea')).toBeNull();
    document.execCommand = original;
  });
});
