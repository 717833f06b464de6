import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { autostart, invoke, isDesktopRuntime } from '../bridge';
import { errorText } from '../bridge/errorText';
import type { PrimaryScreen, SnoozeControls } from '../types';
import { notificationSnoozeStatusText, snoozeDeadlineAhead } from './snoozeStatus';

export const DEFAULT_SHORTCUT = 'CmdOrCtrl+Shift+Space';
export const DEFAULT_SNOOZE_MINUTES = 5;
export const SNOOZE_CLEARED_NOTICE_MS = 1800;
export const OPEN_AT_LOGIN_NOT_INSTALLED =
  'Open at Login only works when running the installed app. Install Quillomore and enable it from there.';
export const OPEN_AT_LOGIN_FAILED_PREFIX = 'Could not update Open at login: ';

export interface SettingsStateOptions {
  /** The shell's clock; the notifications-snooze status is measured against it. */
  nowMs: number;
  /** Runs first whenever the settings screen closes (the quiet-hours editor drops unsaved edits). */
  beforeCloseSettings?: () => void;
}

/** The settings the page edits outside the AI card and quiet hours, and which centre screen shows. */
export function useSettingsState({ nowMs, beforeCloseSettings }: SettingsStateOptions = { nowMs: Date.now() }) {
  const [primaryScreen, setPrimaryScreenState] = useState<PrimaryScreen>('capture');
  const primaryScreenRef = useRef<PrimaryScreen>('capture');
  const returnScreenRef = useRef<PrimaryScreen>('capture');
  const beforeCloseRef = useRef(beforeCloseSettings);
  beforeCloseRef.current = beforeCloseSettings;

  const [currentShortcut, setCurrentShortcut] = useState(DEFAULT_SHORTCUT);
  const [shortcutConflict, setShortcutConflict] = useState<string | null>(null);
  const [openAtLogin, setOpenAtLogin] = useState(false);
  const [openAtLoginBusy, setOpenAtLoginBusy] = useState(false);
  const [openAtLoginError, setOpenAtLoginError] = useState<string | null>(null);
  const [defaultSnoozeMinutes, setDefaultSnoozeMinutesRaw] = useState(DEFAULT_SNOOZE_MINUTES);
  const [aiToggleShortcut, setAiToggleShortcut] = useState('');
  const [notificationSnoozeUntilIso, setNotificationSnoozeUntilIso] = useState<string | null>(null);
  const [showSnoozeClearedNotice, setShowSnoozeClearedNotice] = useState(false);
  const [snoozeControls, setSnoozeControlsRaw] = useState<SnoozeControls>({
    showSnoozeCount: false,
    accountabilityMode: false,
  });
  const noticeTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  const setPrimaryScreen = useCallback((screen: PrimaryScreen) => {
    primaryScreenRef.current = screen;
    setPrimaryScreenState(screen);
  }, []);

  const openSettingsScreen = useCallback(() => {
    if (primaryScreenRef.current !== 'settings') returnScreenRef.current = primaryScreenRef.current;
    setPrimaryScreen('settings');
  }, [setPrimaryScreen]);

  const closeSettingsScreen = useCallback(() => {
    beforeCloseRef.current?.();
    const back = returnScreenRef.current;
    setPrimaryScreen(back === 'settings' ? 'capture' : back);
  }, [setPrimaryScreen]);

  const updateGlobalShortcut = useCallback(async (shortcut: string) => {
    if (!isDesktopRuntime()) return;
    await invoke('set_global_shortcut', { shortcut });
    setCurrentShortcut(shortcut);
    setShortcutConflict(null);
  }, []);

  const updateAiToggleShortcut = useCallback(async (shortcut: string) => {
    if (!isDesktopRuntime()) return;
    await invoke('set_ai_toggle_shortcut', { shortcut });
    setAiToggleShortcut(shortcut);
  }, []);

  const updateOpenAtLogin = useCallback(async (enable: boolean) => {
    if (!isDesktopRuntime()) return;
    setOpenAtLoginBusy(true);
    setOpenAtLoginError(null);
    try {
      if (enable) {
        const installed = await invoke<boolean>('is_running_from_bundle');
        if (!installed) {
          setOpenAtLoginError(OPEN_AT_LOGIN_NOT_INSTALLED);
          return;
        }
        await autostart.enable();
      } else {
        await autostart.disable();
      }
      setOpenAtLogin(!!(await autostart.isEnabled()));
    } catch (err) {
      setOpenAtLoginError(OPEN_AT_LOGIN_FAILED_PREFIX + errorText(err));
    } finally {
      setOpenAtLoginBusy(false);
    }
  }, []);

  const updateDefaultSnoozeMinutes = useCallback(async (value: number) => {
    if (!isDesktopRuntime()) return;
    try {
      setDefaultSnoozeMinutesRaw(await invoke<number>('set_default_snooze_minutes', { value }));
    } catch {
      // The value on screen stays as it was.
    }
  }, []);

  const updateSnoozeControl = useCallback(async (cmd: string, value: boolean) => {
    if (!isDesktopRuntime()) return;
    try {
      setSnoozeControlsRaw(await invoke<SnoozeControls>(cmd, { value }));
    } catch {
      // The switches on screen stay as they were.
    }
  }, []);
  const updateShowSnoozeCount = useCallback(
    (value: boolean) => updateSnoozeControl('set_show_snooze_count', value),
    [updateSnoozeControl],
  );
  const updateAccountabilityMode = useCallback(
    (value: boolean) => updateSnoozeControl('set_accountability_mode', value),
    [updateSnoozeControl],
  );

  const clearNotificationSnoozeFromUi = useCallback(async () => {
    if (!isDesktopRuntime()) return;
    try {
      await invoke('clear_notifications_snooze');
    } catch {
      return;
    }
    setNotificationSnoozeUntilIso(null);
    setShowSnoozeClearedNotice(true);
    if (noticeTimerRef.current) clearTimeout(noticeTimerRef.current);
    noticeTimerRef.current = setTimeout(() => {
      noticeTimerRef.current = null;
      setShowSnoozeClearedNotice(false);
    }, SNOOZE_CLEARED_NOTICE_MS);
  }, []);

  useEffect(
    () => () => {
      if (noticeTimerRef.current) clearTimeout(noticeTimerRef.current);
    },
    [],
  );

  // A deadline that has passed or cannot be read is dropped, so the strip goes
  // away on its own once the clock passes it.
  useEffect(() => {
    if (notificationSnoozeUntilIso !== null && !snoozeDeadlineAhead(notificationSnoozeUntilIso, nowMs)) {
      setNotificationSnoozeUntilIso(null);
    }
  }, [notificationSnoozeUntilIso, nowMs]);

  const notificationSnoozeStatus = useMemo(
    () => notificationSnoozeStatusText(notificationSnoozeUntilIso, nowMs),
    [notificationSnoozeUntilIso, nowMs],
  );

  return {
    primaryScreen,
    primaryScreenRef,
    setPrimaryScreen,
    openSettingsScreen,
    closeSettingsScreen,
    currentShortcut,
    setCurrentShortcut,
    shortcutConflict,
    setShortcutConflict,
    updateGlobalShortcut,
    aiToggleShortcut,
    setAiToggleShortcut,
    updateAiToggleShortcut,
    openAtLogin,
    setOpenAtLogin,
    openAtLoginBusy,
    openAtLoginError,
    updateOpenAtLogin,
    defaultSnoozeMinutes,
    setDefaultSnoozeMinutesRaw,
    updateDefaultSnoozeMinutes,
    snoozeControls,
    showSnoozeCount: snoozeControls.showSnoozeCount,
    accountabilityMode: snoozeControls.accountabilityMode,
    setSnoozeControlsRaw,
    updateShowSnoozeCount,
    updateAccountabilityMode,
    notificationSnoozeUntilIso,
    setNotificationSnoozeUntilIso,
    notificationSnoozeStatus,
    showSnoozeClearedNotice,
    clearNotificationSnoozeFromUi,
  };
}

export type SettingsState = ReturnType<typeof useSettingsState>;
