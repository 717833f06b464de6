import type { MutableRefObject } from 'react';
import type {
  AiConfigResponse,
  PrimaryScreen,
  QuietHoursRule,
  QuietHoursRuleStatus,
  SnoozeControls,
  TaskItem,
} from '../types';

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
  primaryScreenRef: MutableRefObject<PrimaryScreen>;
  closeSettingsScreen: () => void;
  setQuietHoursRules: (rules: QuietHoursRule[]) => void;
  lastSavedRulesRef: MutableRefObject<QuietHoursRule[]>;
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

/** Start-up loads, the readiness handshake and the event subscriptions. Placeholder. */
export function useBackendSync(_context: BackendSyncContext): void {}
