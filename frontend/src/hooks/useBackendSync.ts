import { useLayoutEffect, useRef } from 'react';
import { invoke, isDesktopRuntime, listen, type UnlistenFn } from '../bridge';
import { DEFAULT_SHORTCUT, DEFAULT_SNOOZE_MINUTES } from '../settings/useSettingsState';
import { INITIAL_TRANSPARENCY } from '../settings/transparencyBounds';
import {
  EVENTS,
  SUBSCRIBED_EVENTS,
  type AiConfigResponse,
  type EventName,
  type PrimaryScreen,
  type QuietHoursRule,
  type QuietHoursRuleStatus,
  type QuietHoursState,
  type SnoozeControls,
  type TaskItem,
} from '../types';
import { checkLaunchAtLogin } from './launchAtLoginCheck';
import { applyQuietHoursStatus, refreshQuietHoursStatus } from './quietHoursStatus';

/** How long the window may be away before coming back shows the capture screen again. */
export const FOCUS_RETURN_MS = 30_000;
export const PURGE_COMPLETED_AFTER_DAYS = 7;

/** Everything the start-up loader and the event handlers act on; the latest one is used. */
export interface BackendSyncContext {
  refreshTasks: () => Promise<void>;
  minimizeWhenIdleQuiet: (force?: boolean) => Promise<void>;
  strictItem: TaskItem | null;
  setCurrentShortcut: (shortcut: string) => void;
  setAiToggleShortcut: (shortcut: string) => void;
  setDefaultSnoozeMinutesRaw: (minutes: number) => void;
  setSnoozeControlsRaw: (controls: SnoozeControls) => void;
  setOpenAtLogin: (enabled: boolean) => void;
  setNotificationSnoozeUntilIso: (iso: string | null) => void;
  setShortcutConflict: (shortcut: string | null) => void;
  openSettingsScreen: () => void;
  setPrimaryScreen: (screen: PrimaryScreen) => void;
  primaryScreenRef: { current: PrimaryScreen };
  closeSettingsScreen: () => void;
  setQuietHoursRules: (rules: QuietHoursRule[]) => void;
  lastSavedRulesRef: { current: QuietHoursRule[] | null };
  setQuietHoursActiveRaw: (active: boolean) => void;
  setQuietHoursActiveEndRaw: (end: string | null) => void;
  setQuietHoursActiveIndicesRaw: (indices: number[]) => void;
  setRuleStatiRaw: (stati: QuietHoursRuleStatus[]) => void;
  setContentTransparency: (value: number) => void;
  setVeilTransparency: (value: number) => void;
  resetCaptureFlow: () => void;
  setAiConfigRaw: (config: AiConfigResponse) => void;
  toggleAiEnabled: () => void;
}

type Ctx = () => BackendSyncContext;

function copyRules(rules: QuietHoursRule[]): QuietHoursRule[] {
  return JSON.parse(JSON.stringify(rules)) as QuietHoursRule[];
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** Sends every start-up load back to back; each applies its own answer, or its fallback. */
function sendStartupLoads(ctx: Ctx): void {
  const load = <T>(cmd: string, apply: (value: T) => void, fallback?: () => void) => {
    invoke<T>(cmd).then(apply, () => fallback?.());
  };
  load<string>('get_global_shortcut', (v) => ctx().setCurrentShortcut(v), () => ctx().setCurrentShortcut(DEFAULT_SHORTCUT));
  load<string>('get_ai_toggle_shortcut', (v) => ctx().setAiToggleShortcut(v), () => ctx().setAiToggleShortcut(''));
  // Read for parity with the other appearance values; the page has no use for it.
  load<number>('get_background_transparency', () => {});
  load<number>(
    'get_content_transparency',
    (v) => ctx().setContentTransparency(v),
    () => ctx().setContentTransparency(INITIAL_TRANSPARENCY),
  );
  load<number>(
    'get_veil_transparency',
    (v) => ctx().setVeilTransparency(v),
    () => ctx().setVeilTransparency(INITIAL_TRANSPARENCY),
  );
  load<number>(
    'get_default_snooze_minutes',
    (v) => ctx().setDefaultSnoozeMinutesRaw(v),
    () => ctx().setDefaultSnoozeMinutesRaw(DEFAULT_SNOOZE_MINUTES),
  );
  load<SnoozeControls>(
    'get_snooze_controls',
    (v) => ctx().setSnoozeControlsRaw(v),
    () => ctx().setSnoozeControlsRaw({ showSnoozeCount: false, accountabilityMode: false }),
  );
  load<QuietHoursState>('get_quiet_hours', (answer) => {
    const c = ctx();
    const rules = Array.isArray(answer.rules) ? answer.rules : [];
    c.setQuietHoursRules(rules);
    c.lastSavedRulesRef.current = copyRules(rules);
    applyQuietHoursStatus(answer, c);
  });
  void checkLaunchAtLogin((enabled) => ctx().setOpenAtLogin(enabled));
  load<AiConfigResponse>('get_ai_config', (v) => ctx().setAiConfigRaw(v));
  load<string | null>(
    'get_notifications_snooze_until',
    (v) => ctx().setNotificationSnoozeUntilIso(nonEmptyText(v)),
    () => ctx().setNotificationSnoozeUntilIso(null),
  );
}

/**
 * Start-up loads, the readiness handshake and the event subscriptions,
 * once for the life of the page.
 */
export function useBackendSync(context: BackendSyncContext): void {
  const contextRef = useRef(context);
  contextRef.current = context;
  const focusMarkRef = useRef(0);

  // A layout effect sends the first list request as soon as the page has mounted instead of
  // after its first paint: the core's watcher and the start-up handshake wait on it.
  useLayoutEffect(() => {
    const ctx: Ctx = () => contextRef.current;
    const quietHoursSetters = () => ctx();
    let unmounted = false;
    let unlisteners: UnlistenFn[] = [];

    focusMarkRef.current = Date.now();
    const inRuntime = isDesktopRuntime();

    // The core's watcher waits for this, so it goes out however the first list fared.
    ctx()
      .refreshTasks()
      .catch(() => {})
      .finally(() => {
        if (inRuntime) invoke('frontend_ready').catch(() => {});
      });
    if (!inRuntime) return;
    invoke('purge_old_completed', { days: PURGE_COMPLETED_AFTER_DAYS }).catch(() => {});

    sendStartupLoads(ctx);

    const handlers: Record<EventName, (payload: unknown) => void> = {
      [EVENTS.toggleCommandPalette]: (payload) => {
        if (payload === 'toggle') void ctx().minimizeWhenIdleQuiet(false);
        else ctx().resetCaptureFlow();
      },
      [EVENTS.openSettings]: () => {
        ctx().openSettingsScreen();
        focusMarkRef.current = Date.now();
      },
      [EVENTS.dueReminder]: () => {
        ctx().refreshTasks().catch(() => {});
        void refreshQuietHoursStatus(quietHoursSetters);
      },
      [EVENTS.overlaySurfaced]: () => {
        if (ctx().strictItem && isDesktopRuntime()) invoke('overlay_ready').catch(() => {});
        void refreshQuietHoursStatus(quietHoursSetters);
        ctx().refreshTasks().catch(() => {});
      },
      [EVENTS.shortcutConflict]: (payload) => ctx().setShortcutConflict(typeof payload === 'string' ? payload : null),
      [EVENTS.shortcutUpdated]: (payload) => {
        if (typeof payload === 'string') ctx().setCurrentShortcut(payload);
        ctx().setShortcutConflict(null);
      },
      [EVENTS.notificationsSnooze]: (payload) => ctx().setNotificationSnoozeUntilIso(nonEmptyText(payload)),
      [EVENTS.toggleAiMode]: () => ctx().toggleAiEnabled(),
      [EVENTS.windowFocus]: () => {
        void refreshQuietHoursStatus(quietHoursSetters);
        const now = Date.now();
        if (now - focusMarkRef.current > FOCUS_RETURN_MS) ctx().setPrimaryScreen('capture');
        focusMarkRef.current = now;
      },
      [EVENTS.windowBlur]: () => {
        if (ctx().primaryScreenRef.current === 'settings') ctx().closeSettingsScreen();
      },
      // Announced by the core, deliberately not acted on.
      [EVENTS.appMode]: () => {},
      [EVENTS.focusReason]: () => {},
      [EVENTS.hapticCue]: () => {},
    };

    void Promise.allSettled(
      SUBSCRIBED_EVENTS.map((name) => listen(name, (event) => handlers[name](event.payload))),
    ).then((results) => {
      const confirmed = results.flatMap((r) => (r.status === 'fulfilled' ? [r.value] : []));
      if (unmounted) confirmed.forEach((stop) => stop());
      else unlisteners = confirmed;
    });

    return () => {
      unmounted = true;
      unlisteners.forEach((stop) => stop());
      unlisteners = [];
    };
  }, []);
}
