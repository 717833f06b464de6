import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '../bridge';
import { installFakeBridge, type FakeAnswer, type FakeBridge } from '../test/fakeBridge';
import { STARTUP_ORDER, SUBSCRIBED_EVENTS } from '../test/startup';
import { makeTask } from '../test/tasks';
import type { PrimaryScreen } from '../types';
import { useBackendSync, type BackendSyncContext } from './useBackendSync';

const ANSWERS: Record<string, FakeAnswer> = {
  list_tasks: { ok: [] },
  frontend_ready: { ok: null },
  purge_old_completed: { ok: 0 },
  get_global_shortcut: { ok: 'Alt+Space' },
  get_ai_toggle_shortcut: { ok: 'Alt+A' },
  get_background_transparency: { ok: 0.5 },
  get_content_transparency: { ok: 0.6 },
  get_veil_transparency: { ok: 0.9 },
  get_default_snooze_minutes: { ok: 15 },
  get_snooze_controls: { ok: { showSnoozeCount: true, accountabilityMode: true } },
  get_quiet_hours: {
    ok: {
      active: true,
      active_rules: [
        { index: 0, end: '07:00' },
        { index: 2, end: '23:30' },
      ],
      rule_stati: [{ index: 0, status: 'active', end: '07:00' }],
      rules: [{ days: ['Mon'], dates: [], start: '22:00', end: '07:00' }],
    },
  },
  'plugin:autostart|is_enabled': { ok: false },
  get_ai_config: { ok: { enabled: true, baseUrl: 'http://127.0.0.1:11434/v1', apiKey: 'k', model: 'm', defaultEnabled: false } },
  get_notifications_snooze_until: { ok: '2030-01-01T10:00:00+00:00' },
  overlay_ready: { ok: null },
};

function makeContext(overrides: Partial<BackendSyncContext> = {}): BackendSyncContext {
  const primaryScreenRef = { current: 'capture' as PrimaryScreen };
  return {
    refreshTasks: vi.fn(async () => {
      await invoke('list_tasks');
    }),
    minimizeWhenIdleQuiet: vi.fn(async () => {}),
    strictItem: null,
    setCurrentShortcut: vi.fn(),
    setAiToggleShortcut: vi.fn(),
    setDefaultSnoozeMinutesRaw: vi.fn(),
    setSnoozeControlsRaw: vi.fn(),
    setOpenAtLogin: vi.fn(),
    setNotificationSnoozeUntilIso: vi.fn(),
    setShortcutConflict: vi.fn(),
    openSettingsScreen: vi.fn(() => {
      primaryScreenRef.current = 'settings';
    }),
    setPrimaryScreen: vi.fn((screen: PrimaryScreen) => {
      primaryScreenRef.current = screen;
    }),
    primaryScreenRef,
    closeSettingsScreen: vi.fn(() => {
      primaryScreenRef.current = 'capture';
    }),
    setQuietHoursRules: vi.fn(),
    lastSavedRulesRef: { current: null },
    setQuietHoursActiveRaw: vi.fn(),
    setQuietHoursActiveEndRaw: vi.fn(),
    setQuietHoursActiveIndicesRaw: vi.fn(),
    setRuleStatiRaw: vi.fn(),
    setContentTransparency: vi.fn(),
    setVeilTransparency: vi.fn(),
    resetCaptureFlow: vi.fn(),
    setAiConfigRaw: vi.fn(),
    toggleAiEnabled: vi.fn(),
    ...overrides,
  };
}

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i += 1) await Promise.resolve();
  });
}

async function mountSync(answers: Record<string, FakeAnswer> = ANSWERS, overrides: Partial<BackendSyncContext> = {}) {
  const fake = installFakeBridge({ ...answers });
  const ctx = makeContext(overrides);
  const hook = renderHook((props: BackendSyncContext) => useBackendSync(props), { initialProps: ctx });
  await settle();
  return { fake, ctx, hook };
}

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-12-16T09:00:00Z') });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('start-up', () => {
  it('sends the loads in order, subscribes to the ten events, then reports ready', async () => {
    const { fake } = await mountSync();
    const sent = fake.calls.map((c) => c.cmd);
    expect(sent.slice(0, STARTUP_ORDER.length)).toEqual(STARTUP_ORDER);
    expect(fake.calls.filter((c) => c.cmd === 'plugin:event|listen').map((c) => c.args.event)).toEqual(SUBSCRIBED_EVENTS);
    expect(sent.indexOf('frontend_ready')).toBeGreaterThan(sent.indexOf('list_tasks'));
    expect(fake.calls.find((c) => c.cmd === 'purge_old_completed')?.args).toEqual({ days: 7 });
    expect(fake.listeners().sort()).toEqual([...SUBSCRIBED_EVENTS].sort());
  });

  it('hands every answer to its state', async () => {
    const { ctx } = await mountSync();
    expect(ctx.setCurrentShortcut).toHaveBeenCalledWith('Alt+Space');
    expect(ctx.setAiToggleShortcut).toHaveBeenCalledWith('Alt+A');
    expect(ctx.setContentTransparency).toHaveBeenCalledWith(0.6);
    expect(ctx.setVeilTransparency).toHaveBeenCalledWith(0.9);
    expect(ctx.setDefaultSnoozeMinutesRaw).toHaveBeenCalledWith(15);
    expect(ctx.setSnoozeControlsRaw).toHaveBeenCalledWith({ showSnoozeCount: true, accountabilityMode: true });
    expect(ctx.setQuietHoursRules).toHaveBeenCalledWith([{ days: ['Mon'], dates: [], start: '22:00', end: '07:00' }]);
    expect(ctx.lastSavedRulesRef.current).toEqual([{ days: ['Mon'], dates: [], start: '22:00', end: '07:00' }]);
    expect(ctx.lastSavedRulesRef.current).not.toBe(vi.mocked(ctx.setQuietHoursRules).mock.calls[0][0]);
    expect(ctx.setQuietHoursActiveRaw).toHaveBeenCalledWith(true);
    expect(ctx.setQuietHoursActiveEndRaw).toHaveBeenCalledWith('23:30');
    expect(ctx.setQuietHoursActiveIndicesRaw).toHaveBeenCalledWith([0, 2]);
    expect(ctx.setRuleStatiRaw).toHaveBeenCalledWith([{ index: 0, status: 'active', end: '07:00' }]);
    expect(ctx.setOpenAtLogin).toHaveBeenCalledWith(false);
    expect(ctx.setAiConfigRaw).toHaveBeenCalledWith(ANSWERS.get_ai_config && expect.objectContaining({ enabled: true }));
    expect(ctx.setNotificationSnoozeUntilIso).toHaveBeenCalledWith('2030-01-01T10:00:00+00:00');
  });

  it('falls back for each load that fails, and still reports ready after a failing list', async () => {
    const failing = Object.fromEntries(Object.keys(ANSWERS).map((cmd) => [cmd, { err: 'broken' }]));
    const { fake, ctx } = await mountSync({ ...failing, frontend_ready: { ok: null } });
    expect(fake.commands()).toContain('frontend_ready');
    expect(ctx.setCurrentShortcut).toHaveBeenCalledWith('CmdOrCtrl+Shift+Space');
    expect(ctx.setAiToggleShortcut).toHaveBeenCalledWith('');
    expect(ctx.setContentTransparency).toHaveBeenCalledWith(0.38);
    expect(ctx.setVeilTransparency).toHaveBeenCalledWith(0.38);
    expect(ctx.setDefaultSnoozeMinutesRaw).toHaveBeenCalledWith(5);
    expect(ctx.setSnoozeControlsRaw).toHaveBeenCalledWith({ showSnoozeCount: false, accountabilityMode: false });
    expect(ctx.setOpenAtLogin).toHaveBeenCalledWith(false);
    expect(ctx.setNotificationSnoozeUntilIso).toHaveBeenCalledWith(null);
    // No fallback for these: the initial state stays.
    expect(ctx.setQuietHoursRules).not.toHaveBeenCalled();
    expect(ctx.setQuietHoursActiveRaw).not.toHaveBeenCalled();
    expect(ctx.setAiConfigRaw).not.toHaveBeenCalled();
  });

  it.each([[null], ['']])('a snooze deadline of %j leaves none', async (answer) => {
    const { ctx } = await mountSync({ ...ANSWERS, get_notifications_snooze_until: { ok: answer } });
    expect(ctx.setNotificationSnoozeUntilIso).toHaveBeenCalledWith(null);
  });

  it('outside the desktop runtime empties the list and makes no call', async () => {
    const ctx = makeContext();
    const hook = renderHook(() => useBackendSync(ctx));
    await settle();
    expect(ctx.refreshTasks).toHaveBeenCalledTimes(1);
    expect(ctx.setCurrentShortcut).not.toHaveBeenCalled();
    expect(ctx.setContentTransparency).not.toHaveBeenCalled();
    hook.unmount();
  });

  it('drops every subscription when it unmounts', async () => {
    const { fake, hook } = await mountSync();
    hook.unmount();
    expect(fake.listeners()).toEqual([]);
    expect(fake.unlisten).toHaveBeenCalledTimes(10);
  });
});

describe('launch-at-login check', () => {
  it.each([
    ['enabled from the installed app', true, true, true, false],
    ['enabled from another copy', true, false, false, true],
    ['off', false, true, false, false],
  ])('%s', async (_name, enabled, installed, shown, disabled) => {
    const { fake, ctx } = await mountSync({
      ...ANSWERS,
      'plugin:autostart|is_enabled': { ok: enabled },
      'plugin:autostart|disable': { ok: null },
      is_running_from_bundle: { ok: installed },
    });
    expect(ctx.setOpenAtLogin).toHaveBeenLastCalledWith(shown);
    expect(fake.commands().includes('plugin:autostart|disable')).toBe(disabled);
  });

  it('a failing bundle check shows it off and disables nothing', async () => {
    const { fake, ctx } = await mountSync({
      ...ANSWERS,
      'plugin:autostart|is_enabled': { ok: true },
      'plugin:autostart|disable': { ok: null },
      is_running_from_bundle: { err: 'no' },
    });
    expect(ctx.setOpenAtLogin).toHaveBeenLastCalledWith(false);
    expect(fake.commands()).not.toContain('plugin:autostart|disable');
  });
});

describe('event handlers', () => {
  async function dispatch(fake: FakeBridge, event: string, payload: unknown) {
    fake.calls.length = 0;
    await act(async () => fake.dispatch(event, payload));
    await settle();
  }

  it('toggle-command-palette: "toggle" asks to minimise, anything else resets the capture panel', async () => {
    const { fake, ctx } = await mountSync();
    await dispatch(fake, 'toggle-command-palette', 'toggle');
    expect(ctx.minimizeWhenIdleQuiet).toHaveBeenCalledWith(false);
    expect(ctx.resetCaptureFlow).not.toHaveBeenCalled();
    await dispatch(fake, 'toggle-command-palette', 'open');
    expect(ctx.resetCaptureFlow).toHaveBeenCalledTimes(1);
    expect(ctx.minimizeWhenIdleQuiet).toHaveBeenCalledTimes(1);
  });

  it('due-reminder reloads the tasks, then the quiet-hours status, and keeps the edited rules', async () => {
    const { fake, ctx } = await mountSync();
    vi.mocked(ctx.setQuietHoursRules).mockClear();
    await dispatch(fake, 'due-reminder', null);
    expect(fake.commands()).toEqual(['list_tasks', 'get_quiet_hours']);
    expect(ctx.setQuietHoursActiveRaw).toHaveBeenLastCalledWith(true);
    expect(ctx.setQuietHoursRules).not.toHaveBeenCalled();
  });

  it('a failing reload on due-reminder is ignored', async () => {
    const { fake, ctx } = await mountSync();
    fake.answers.list_tasks = { err: 'database error: locked' };
    await dispatch(fake, 'due-reminder', null);
    expect(ctx.refreshTasks).toHaveBeenCalledTimes(2);
    expect(fake.commands()).toContain('get_quiet_hours');
  });

  it('overlay-surfaced reports the overlay ready only while a task is due', async () => {
    const { fake, hook, ctx } = await mountSync();
    await dispatch(fake, 'overlay-surfaced', null);
    expect(fake.commands()).toEqual(['get_quiet_hours', 'list_tasks']);
    hook.rerender({ ...ctx, strictItem: makeTask({ due_at: '2026-12-16T08:00:00Z' }) });
    await dispatch(fake, 'overlay-surfaced', null);
    expect(fake.commands()).toEqual(['overlay_ready', 'get_quiet_hours', 'list_tasks']);
  });

  it('shortcut-conflict and shortcut-updated', async () => {
    const { fake, ctx } = await mountSync();
    await dispatch(fake, 'shortcut-conflict', 'CmdOrCtrl+Shift+Space');
    expect(ctx.setShortcutConflict).toHaveBeenLastCalledWith('CmdOrCtrl+Shift+Space');
    await dispatch(fake, 'shortcut-updated', 'Alt+K');
    expect(ctx.setCurrentShortcut).toHaveBeenLastCalledWith('Alt+K');
    expect(ctx.setShortcutConflict).toHaveBeenLastCalledWith(null);
  });

  it.each([
    ['2030-01-01T10:00:00+00:00', '2030-01-01T10:00:00+00:00'],
    ['', null],
    [null, null],
    [42, null],
  ])('notifications-snooze %j sets %j', async (payload, expected) => {
    const { fake, ctx } = await mountSync();
    await dispatch(fake, 'notifications-snooze', payload);
    expect(ctx.setNotificationSnoozeUntilIso).toHaveBeenLastCalledWith(expected);
  });

  it('toggle-ai-mode flips AI mode', async () => {
    const { fake, ctx } = await mountSync();
    await dispatch(fake, 'toggle-ai-mode', null);
    expect(ctx.toggleAiEnabled).toHaveBeenCalledTimes(1);
  });

  it('acts on the latest context handed to it', async () => {
    const { fake, hook, ctx } = await mountSync();
    const later = makeContext();
    hook.rerender(later);
    await dispatch(fake, 'toggle-ai-mode', null);
    expect(later.toggleAiEnabled).toHaveBeenCalledTimes(1);
    expect(ctx.toggleAiEnabled).not.toHaveBeenCalled();
  });

  it('window-blur closes the settings screen only while it shows', async () => {
    const { fake, ctx } = await mountSync();
    await dispatch(fake, 'window-blur', null);
    expect(ctx.closeSettingsScreen).not.toHaveBeenCalled();
    ctx.primaryScreenRef.current = 'settings';
    await dispatch(fake, 'window-blur', null);
    expect(ctx.closeSettingsScreen).toHaveBeenCalledTimes(1);
  });
});

describe('the focus rule', () => {
  async function focusAfter(fake: FakeBridge, ms: number) {
    await act(async () => {
      vi.advanceTimersByTime(ms);
      fake.dispatch('window-focus', null);
    });
    await settle();
  }

  it.each([
    [30_000, false],
    [30_001, true],
  ])('a focus %i ms after mount returns to capture: %s', async (ms, returns) => {
    const { fake, ctx } = await mountSync();
    ctx.primaryScreenRef.current = 'settings';
    fake.calls.length = 0;
    await focusAfter(fake, ms);
    expect(fake.commands()).toEqual(['get_quiet_hours']);
    if (returns) expect(ctx.setPrimaryScreen).toHaveBeenCalledWith('capture');
    else expect(ctx.setPrimaryScreen).not.toHaveBeenCalled();
  });

  it('measures from the latest focus or open-settings', async () => {
    const { fake, ctx } = await mountSync();
    await focusAfter(fake, 20_000);
    await focusAfter(fake, 20_000);
    expect(ctx.setPrimaryScreen).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(25_000);
      fake.dispatch('open-settings', 'general');
    });
    expect(ctx.openSettingsScreen).toHaveBeenCalledTimes(1);
    await focusAfter(fake, 30_000);
    expect(ctx.setPrimaryScreen).not.toHaveBeenCalled();
    await focusAfter(fake, 31_000);
    expect(ctx.setPrimaryScreen).toHaveBeenCalledWith('capture');
  });
});
