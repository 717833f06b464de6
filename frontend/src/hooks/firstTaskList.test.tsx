import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { makeTask } from '../test/tasks';
import { requestFirstTaskList, takeFirstTaskList } from './firstTaskList';
import { useTasks } from './useTasks';

const NOW = Date.parse('2026-12-16T09:00:00Z');

describe('the list asked for before the first render', () => {
  it('outside the app nothing is asked and there is nothing to take', async () => {
    await expect(requestFirstTaskList()).resolves.toBeUndefined();
    expect(takeFirstTaskList()).toBeNull();
  });

  it('is taken by the first refresh only; later refreshes ask afresh', async () => {
    const first = makeTask({ title: 'Buy milk' });
    const second = makeTask({ title: 'Call the bank' });
    let answer = [first];
    const fake = installFakeBridge({ list_tasks: () => answer });
    await requestFirstTaskList();
    answer = [second];
    const hook = renderHook(() => useTasks(NOW));

    await act(() => hook.result.current.refreshTasks());
    expect(hook.result.current.tasks).toEqual([first]);
    expect(fake.commands()).toEqual(['list_tasks']);

    await act(() => hook.result.current.refreshTasks());
    expect(hook.result.current.tasks).toEqual([second]);
    expect(fake.commands()).toEqual(['list_tasks', 'list_tasks']);
  });

  it('a failure lets the page render and is the first refresh\'s to report', async () => {
    installFakeBridge({ list_tasks: { err: 'database error: disk I/O error' } });
    await expect(requestFirstTaskList()).resolves.toBeUndefined();
    const hook = renderHook(() => useTasks(NOW));
    await act(async () => {
      await expect(hook.result.current.refreshTasks()).rejects.toBe('database error: disk I/O error');
    });
    expect(hook.result.current.tasks).toEqual([]);
    expect(takeFirstTaskList()).toBeNull();
  });
});
