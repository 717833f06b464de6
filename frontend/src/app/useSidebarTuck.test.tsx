import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TaskListPanel } from '../types';
import { useFlyout } from './useFlyout';
import { useSidebarTuck } from './useSidebarTuck';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('sidebar tuck', () => {
  it('starts tucked; a save slides it in and tucks it 1,500 ms later, a second save restarting the wait', () => {
    const hook = renderHook(() => useSidebarTuck(null));
    expect(hook.result.current.sidebarTucked).toBe(true);
    act(() => hook.result.current.scheduleSidebarTuck());
    expect(hook.result.current.sidebarExpanded).toBe(true);
    act(() => vi.advanceTimersByTime(1000));
    act(() => hook.result.current.scheduleSidebarTuck());
    act(() => vi.advanceTimersByTime(1499));
    expect(hook.result.current.sidebarTucked).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    expect(hook.result.current.sidebarTucked).toBe(true);
  });

  it('an open list keeps it in and cancels a pending tuck; closing the list tucks at once', () => {
    const hook = renderHook((panel: TaskListPanel) => useSidebarTuck(panel), { initialProps: null as TaskListPanel });
    act(() => hook.result.current.scheduleSidebarTuck());
    hook.rerender('completed');
    act(() => vi.advanceTimersByTime(5000));
    expect(hook.result.current.sidebarTucked).toBe(false);
    hook.rerender(null);
    expect(hook.result.current.sidebarTucked).toBe(true);
    expect(hook.result.current.sidebarExpanded).toBe(false);
  });
});

describe('flying title', () => {
  it('clears 2,000 ms after the last request and returns to the source phase', () => {
    const hook = renderHook(() => useFlyout());
    act(() => {
      hook.result.current.setFlyout({ layoutId: 'persist-fly-1', title: 'Buy milk' });
      hook.result.current.setFlyoutPhase('target');
      hook.result.current.clearFlyoutLater();
    });
    act(() => vi.advanceTimersByTime(1999));
    expect(hook.result.current.flyout).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(hook.result.current.flyout).toBeNull();
    expect(hook.result.current.flyoutPhase).toBe('source');
  });
});
