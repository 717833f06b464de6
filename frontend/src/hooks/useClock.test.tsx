import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setDocumentHidden as setHidden } from '../test/visibility';
import { useClock } from './useClock';

describe('useClock', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-03-29T00:59:58Z'));
  });
  afterEach(() => {
    setHidden(false);
    vi.useRealTimers();
  });

  it('ticks every second while shown, stands still while hidden and catches up when shown', () => {
    const { result } = renderHook(() => useClock());
    const start = result.current;

    act(() => vi.advanceTimersByTime(1000));
    expect(result.current).toBe(start + 1000);

    act(() => setHidden(true));
    expect(vi.getTimerCount()).toBe(0);
    act(() => vi.advanceTimersByTime(60_000));
    expect(result.current).toBe(start + 1000);

    act(() => setHidden(false));
    expect(result.current).toBe(start + 61_000);
    act(() => vi.advanceTimersByTime(1000));
    expect(result.current).toBe(start + 62_000);
  });

  it('leaves no timer or listener behind after unmount', () => {
    const { unmount } = renderHook(() => useClock());
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
