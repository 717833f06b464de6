import { useRef, useState } from 'react';
import type { PrimaryScreen, SnoozeControls } from '../types';

/** Shortcuts, snooze settings, launch at login and which centre screen shows. Placeholder. */
export function useSettingsState() {
  const [primaryScreen, setPrimaryScreenState] = useState<PrimaryScreen>('capture');
  const primaryScreenRef = useRef<PrimaryScreen>('capture');
  const [currentShortcut, setCurrentShortcut] = useState('CmdOrCtrl+Shift+Space');
  const [aiToggleShortcut, setAiToggleShortcut] = useState('');
  const [shortcutConflict, setShortcutConflict] = useState<string | null>(null);
  const [defaultSnoozeMinutes, setDefaultSnoozeMinutesRaw] = useState(5);
  const [snoozeControls, setSnoozeControlsRaw] = useState<SnoozeControls>({
    showSnoozeCount: false,
    accountabilityMode: false,
  });
  const [openAtLogin, setOpenAtLogin] = useState(false);
  const [notificationSnoozeUntilIso, setNotificationSnoozeUntilIso] = useState<string | null>(null);

  const setPrimaryScreen = (screen: PrimaryScreen) => {
    primaryScreenRef.current = screen;
    setPrimaryScreenState(screen);
  };

  return {
    primaryScreen,
    primaryScreenRef,
    setPrimaryScreen,
    openSettingsScreen: () => setPrimaryScreen('settings'),
    closeSettingsScreen: () => setPrimaryScreen('capture'),
    currentShortcut,
    setCurrentShortcut,
    aiToggleShortcut,
    setAiToggleShortcut,
    shortcutConflict,
    setShortcutConflict,
    defaultSnoozeMinutes,
    setDefaultSnoozeMinutesRaw,
    showSnoozeCount: snoozeControls.showSnoozeCount,
    accountabilityMode: snoozeControls.accountabilityMode,
    setSnoozeControlsRaw,
    openAtLogin,
    setOpenAtLogin,
    openAtLoginBusy: false,
    openAtLoginError: null as string | null,
    notificationSnoozeUntilIso,
    setNotificationSnoozeUntilIso,
  };
}

export type SettingsState = ReturnType<typeof useSettingsState>;
