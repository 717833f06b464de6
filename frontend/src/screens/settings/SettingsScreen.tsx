import type { SettingsState } from '../../settings/useSettingsState';
import type { TransparencyState } from '../../settings/useTransparency';
import type { QuietHoursStateHook } from '../../quietHours/useQuietHours';
import type { AiConfigState } from '../ai/useAiConfig';

export interface SettingsScreenProps {
  settings: SettingsState;
  transparency: TransparencyState;
  quietHours: QuietHoursStateHook;
  aiConfig: AiConfigState;
}

/** Shortcut, transparencies, snooze, quiet hours, startup and AI. Placeholder. */
export function SettingsScreen(_props: SettingsScreenProps) {
  return <section className="settings-screen" data-placeholder="settings-screen" />;
}
