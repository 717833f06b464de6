import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeAnswer } from '../test/fakeBridge';
import { notificationSnoozeStatusText } from './snoozeStatus';
import { useSettingsState, type SettingsStateOptions } from './useSettingsState';

const NOW = Date.parse('2026-12-16T09:00:00Z');

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i += 1) await Promise.resolve();
  });
}

function mount(answers?: Record<string, FakeAnswer>, options: Partial<SettingsStateOptions> = {}) {
  const fake = answers ? installFakeBridge(answers) : null;
  const hook = renderHook((props: SettingsStateOptions) => useSettingsState(props), {
    initialProps: { nowMs: NOW, ...options },
  });
  return { fake, hook, state: () => hook.result.current };
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('primary screen', () => {
  it('closing runs the before-close action first and goes back to where it opened from', () => {
    const order: string[] = [];
    const beforeCloseSettings = vi.fn(() => order.push('discard'));
    const { state } = mount(undefined, { beforeCloseSettings });
    act(() => state().openSettingsScreen());
    // Opening again keeps the remembered return screen.
    act(() => state().openSettingsScreen());
    expect(state().primaryScreen).toBe('settings');
    expect(state().primaryScreenRef.current).toBe('settings');
    act(() => state().closeSettingsScreen());
    expect(beforeCloseSettings).toHaveBeenCalledTimes(1);
    expect(state().primaryScreen).toBe('capture');
    expect(state().primaryScreenRef.current).toBe('capture');
  });
});

describe('launch at login', () => {
  it('turning it on from a copy that is not installed shows the install text and leaves it off', async () => {
    const { fake, state } = mount({ is_running_from_bundle: { ok: false } });
    await act(() => state().updateOpenAtLogin(true));
    expect(state().openAtLoginError).toBe(
      'Open at Login only works when running the installed app. Install Quillomore and enable it from there.',
    );
    expect(state().openAtLogin).toBe(false);
    expect(state().openAtLoginBusy).toBe(false);
    expect(fake!.commands()).toEqual(['is_running_from_bundle']);
  });

  it.each([
    [true, ['is_running_from_bundle', 'plugin:autostart|enable', 'plugin:autostart|is_enabled']],
    [false, ['plugin:autostart|disable', 'plugin:autostart|is_enabled']],
  ])('%s asks the add-on and shows its answer', async (enable, calls) => {
    const { fake, state } = mount({
      is_running_from_bundle: { ok: true },
      'plugin:autostart|enable': { ok: null },
      'plugin:autostart|disable': { ok: null },
      'plugin:autostart|is_enabled': { ok: enable },
    });
    await act(() => state().updateOpenAtLogin(enable));
    expect(fake!.commands()).toEqual(calls);
    expect(state().openAtLogin).toBe(enable);
    expect(state().openAtLoginError).toBeNull();
  });

  it.each([
    ['a text', 'launch agent refused'],
    ['an error object', new Error('launch agent refused')],
  ])('a failure given as %s is shown with its message', async (_name, err) => {
    const { state } = mount({ is_running_from_bundle: { ok: true }, 'plugin:autostart|enable': { err } });
    await act(() => state().updateOpenAtLogin(true));
    expect(state().openAtLoginError).toBe('Could not update Open at login: launch agent refused');
    expect(state().openAtLogin).toBe(false);
    expect(state().openAtLoginBusy).toBe(false);
  });

  it('is busy while the steps run', async () => {
    let answer!: (v: unknown) => void;
    const { state } = mount({
      'plugin:autostart|disable': () => new Promise((r) => (answer = r)),
      'plugin:autostart|is_enabled': { ok: false },
    });
    act(() => void state().updateOpenAtLogin(false));
    expect(state().openAtLoginBusy).toBe(true);
    await act(async () => answer(null));
    await flush();
    expect(state().openAtLoginBusy).toBe(false);
  });
});

describe('values saved through the core', () => {
  it('takes the answered snooze controls and minutes, and keeps the old ones on failure', async () => {
    const { fake, state } = mount({
      set_show_snooze_count: { ok: { showSnoozeCount: false, accountabilityMode: false } },
      set_accountability_mode: { err: 'settings write failed' },
      set_default_snooze_minutes: { ok: 180 },
    });
    act(() => state().setSnoozeControlsRaw({ showSnoozeCount: true, accountabilityMode: true }));
    await act(() => state().updateShowSnoozeCount(false));
    expect(state().snoozeControls).toEqual({ showSnoozeCount: false, accountabilityMode: false });
    await act(() => state().updateAccountabilityMode(true));
    expect(state().accountabilityMode).toBe(false);
    await act(() => state().updateDefaultSnoozeMinutes(500));
    expect(state().defaultSnoozeMinutes).toBe(180);
    expect(fake!.calls.find((c) => c.cmd === 'set_default_snooze_minutes')?.args).toEqual({ value: 500 });
  });

  it('a stored shortcut clears the conflict; a refused one goes back to the caller', async () => {
    const { fake, state } = mount({ set_global_shortcut: { ok: null } });
    act(() => state().setShortcutConflict('CmdOrCtrl+Shift+Space'));
    await act(() => state().updateGlobalShortcut('Alt+K'));
    expect(state().currentShortcut).toBe('Alt+K');
    expect(state().shortcutConflict).toBeNull();
    fake!.answers.set_global_shortcut = { err: 'global shortcut error: taken' };
    await expect(state().updateGlobalShortcut('Alt+J')).rejects.toBe('global shortcut error: taken');
    expect(state().currentShortcut).toBe('Alt+K');
  });

  it('outside the desktop runtime changes nothing', async () => {
    const { state } = mount();
    await act(() => state().updateDefaultSnoozeMinutes(60));
    await act(() => state().updateGlobalShortcut('Alt+K'));
    await act(() => state().updateOpenAtLogin(true));
    expect(state().defaultSnoozeMinutes).toBe(5);
    expect(state().currentShortcut).toBe('CmdOrCtrl+Shift+Space');
    expect(state().openAtLoginError).toBeNull();
  });
});

describe('notifications snooze', () => {
  it.each([
    [90_000, '(~2 min)'],
    [30_000, '(~1 min)'],
    [60_000, '(~1 min)'],
  ])('a deadline %i ms ahead reads %s', (ahead, minutes) => {
    const status = notificationSnoozeStatusText(new Date(NOW + ahead).toISOString(), NOW);
    expect(status?.text).toContain(minutes);
    expect(status?.text).toMatch(/^Snoozed until \d{1,2}:\d{2}( [AP]M)? \(~\d+ min\) — reminders won't auto-open$/);
  });

  it('writes the deadline as local time', () => {
    // 10:00 UTC is 11:00 in Berlin in December.
    const status = notificationSnoozeStatusText('2026-12-16T10:00:00+00:00', NOW);
    expect(status?.text).toMatch(/^Snoozed until 11:00\sAM \(~60 min\)/);
  });

  it('drops a deadline once the clock passes it, or when it cannot be read', () => {
    const { hook, state } = mount();
    act(() => state().setNotificationSnoozeUntilIso(new Date(NOW + 5000).toISOString()));
    expect(state().notificationSnoozeStatus).not.toBeNull();
    hook.rerender({ nowMs: NOW + 5000 });
    expect(state().notificationSnoozeStatus).toBeNull();
    expect(state().notificationSnoozeUntilIso).toBeNull();
    act(() => state().setNotificationSnoozeUntilIso('soon'));
    expect(state().notificationSnoozeUntilIso).toBeNull();
  });

  it('"Snooze cleared" shows for 1,800 ms after a successful clear', async () => {
    const { state } = mount({ clear_notifications_snooze: { ok: null } });
    act(() => state().setNotificationSnoozeUntilIso('2026-12-16T10:00:00+00:00'));
    await act(() => state().clearNotificationSnoozeFromUi());
    expect(state().notificationSnoozeUntilIso).toBeNull();
    expect(state().showSnoozeClearedNotice).toBe(true);
    act(() => vi.advanceTimersByTime(1799));
    expect(state().showSnoozeClearedNotice).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(state().showSnoozeClearedNotice).toBe(false);
  });

  it('a failed clear changes nothing', async () => {
    const { state } = mount({ clear_notifications_snooze: { err: 'nope' } });
    act(() => state().setNotificationSnoozeUntilIso('2026-12-16T10:00:00+00:00'));
    await act(() => state().clearNotificationSnoozeFromUi());
    expect(state().notificationSnoozeUntilIso).toBe('2026-12-16T10:00:00+00:00');
    expect(state().showSnoozeClearedNotice).toBe(false);
  });
});
