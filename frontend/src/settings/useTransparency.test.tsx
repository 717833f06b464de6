import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { useTransparency } from './useTransparency';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function mount() {
  const fake = installFakeBridge({
    set_content_transparency: (args) => Math.min(0.8, Math.max(0.15, args.value as number)),
    set_veil_transparency: (args) => args.value,
  });
  const hook = renderHook(() => useTransparency());
  return { fake, hook, state: () => hook.result.current };
}

describe('transparency saves', () => {
  it('apply at once and save only the last of quick changes, 180 ms after it', async () => {
    const { fake, state } = mount();
    act(() => state().setContentTransparency(0.2));
    act(() => vi.advanceTimersByTime(100));
    act(() => state().setContentTransparency(0.78));
    expect(state().contentTransparency).toBe(0.78);
    await act(() => vi.advanceTimersByTimeAsync(179));
    expect(fake.calls).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(fake.calls).toEqual([{ cmd: 'set_content_transparency', args: { value: 0.78 } }]);
  });

  it.each([
    ['set_content_transparency', 'setContentTransparency', 0.9, 0.8],
    ['set_content_transparency', 'setContentTransparency', 0.05, 0.15],
    ['set_veil_transparency', 'setVeilTransparency', 1.4, 1],
    ['set_veil_transparency', 'setVeilTransparency', -0.2, 0],
  ] as const)('%s sends %s(%s) clamped to %s and takes the answer', async (cmd, setter, value, sent) => {
    const { fake, state } = mount();
    act(() => state()[setter](value));
    await act(() => vi.advanceTimersByTimeAsync(180));
    expect(fake.calls).toEqual([{ cmd, args: { value: sent } }]);
    const shown = setter === 'setContentTransparency' ? state().contentTransparency : state().veilTransparency;
    expect(shown).toBe(sent);
  });

  it('never saves the initial value, and unmounting cancels a pending save', async () => {
    const { fake, hook, state } = mount();
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(fake.calls).toEqual([]);
    act(() => state().setVeilTransparency(0.5));
    hook.unmount();
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.calls).toEqual([]);
  });

  it('keeps the value on screen when the save fails', async () => {
    const { fake, state } = mount();
    fake.answers.set_veil_transparency = { err: 'settings write failed' };
    act(() => state().setVeilTransparency(0.7));
    await act(() => vi.advanceTimersByTimeAsync(180));
    expect(state().veilTransparency).toBe(0.7);
  });

  it('shows a stored value without saving it, unless the user already changed the value', async () => {
    const { fake, state } = mount();
    act(() => state().applyStoredContentTransparency(0.6));
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(state().contentTransparency).toBe(0.6);
    expect(fake.calls).toEqual([]);
    act(() => state().setVeilTransparency(0.7));
    act(() => state().applyStoredVeilTransparency(0.2));
    expect(state().veilTransparency).toBe(0.7);
  });
});
