import type { AiConfigState } from './useAiConfig';

export interface AiSettingsCardProps {
  aiConfig: AiConfigState;
  aiToggleShortcut: string;
  updateAiToggleShortcut: (shortcut: string) => Promise<void>;
}

/** AI provider settings, connection test and the AI-toggle shortcut. Placeholder. */
export function AiSettingsCard(_props: AiSettingsCardProps) {
  return <section className="ai-settings-card" data-placeholder="ai-settings-card" />;
}
