import { useState } from 'react';
import { invoke } from '../../bridge';
import { PLUGIN } from '../../bridge/plugins';
import { ShortcutRecorder } from '../../shortcut/ShortcutRecorder';
import { ErrorCopyButton } from './ErrorCopyButton';
import { AI_PROVIDERS, AI_SETUP_GUIDE_URL, privacyDestination, providerOf } from './aiSettingsProviders';
import type { AiConfigState } from './useAiConfig';
import './AiSettingsCard.css';

export interface AiSettingsCardProps {
  aiConfig: AiConfigState;
  aiToggleShortcut: string;
  updateAiToggleShortcut: (shortcut: string) => Promise<unknown>;
}

interface ChoiceProps {
  label: string;
  options: ReadonlyArray<{ text: string; chosen: boolean; onPress: () => void }>;
}

function ChoiceGroup({ label, options }: ChoiceProps) {
  return (
    <div className="settings-choice-group" role="group" aria-label={label}>
      {options.map(({ text, chosen, onPress }) => (
        <button
          key={text}
          type="button"
          className={`settings-choice-btn${chosen ? ' settings-choice-btn-active' : ''}`}
          aria-pressed={chosen}
          onClick={onPress}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

/** The settings card "AI Assistant": provider, address, key and model, the test and the AI shortcut. */
export function AiSettingsCard({ aiConfig, aiToggleShortcut, updateAiToggleShortcut }: AiSettingsCardProps) {
  const { config, updateAiConfig, testAiConnection, testingAi, aiTestResult } = aiConfig;
  // Worked out once per opening; afterwards only the list or a preset's address moves it.
  const [provider, setProvider] = useState<string | null>(() => providerOf(config.baseUrl));
  const complete = config.baseUrl !== '' && config.apiKey !== '' && config.model !== '';
  const destination = privacyDestination(config.baseUrl);

  const chooseProvider = (id: string) => {
    setProvider(id);
    const preset = AI_PROVIDERS.find((p) => p.id === id);
    if (!preset) return;
    updateAiConfig({ baseUrl: preset.baseUrl, model: preset.model });
  };

  const changeBaseUrl = (baseUrl: string) => {
    updateAiConfig({ baseUrl });
    const next = providerOf(baseUrl);
    if (next !== null) setProvider(next);
  };

  return (
    <article className="settings-card frost-surface ai-settings-card">
      <h3>AI Assistant</h3>
      <p>
        Type reminders naturally (e.g. “Call mom tomorrow at 3pm”) and let AI fill in the details. You bring your own
        API key — it stays on your machine. With a local LLM (Ollama, LM Studio), nothing leaves your computer at all.
      </p>
      <ChoiceGroup
        label="AI Assistant"
        options={[
          { text: 'On', chosen: config.enabled, onPress: () => updateAiConfig({ enabled: true }) },
          { text: 'Off', chosen: !config.enabled, onPress: () => updateAiConfig({ enabled: false }) },
        ]}
      />
      {config.enabled && (
        <p className="ai-settings-privacy-note">
          {`When AI is on, the text you type in the capture box is sent to ${destination.host} over ${destination.transport}. Your existing reminders, settings, and other data are never included. Use Ollama or LM Studio to keep everything on your computer.`}
        </p>
      )}

      <label className="ai-settings-field">
        <span className="settings-label">Provider</span>
        <select className="qm-input" value={provider ?? ''} onChange={(e) => chooseProvider(e.target.value)}>
          <option value="" disabled>
            Select a provider…
          </option>
          {AI_PROVIDERS.map((p) => (
            <option key={p.id} value={p.id}>
              {p.label}
            </option>
          ))}
        </select>
      </label>
      <label className="ai-settings-field">
        <span className="settings-label">Base URL</span>
        <input
          className="qm-input"
          type="text"
          spellCheck={false}
          placeholder={AI_PROVIDERS.find((p) => p.id === 'openai')!.baseUrl}
          value={config.baseUrl}
          onChange={(e) => changeBaseUrl(e.target.value)}
        />
      </label>
      <label className="ai-settings-field">
        <span className="settings-label">API Key</span>
        <input
          className="qm-input"
          type="password"
          autoComplete="off"
          placeholder="sk-…, AIza…, or ollama for a local server"
          value={config.apiKey}
          onChange={(e) => updateAiConfig({ apiKey: e.target.value })}
        />
      </label>
      <label className="ai-settings-field">
        <span className="settings-label">Model</span>
        <input
          className="qm-input"
          type="text"
          spellCheck={false}
          placeholder="gpt-4o-mini"
          value={config.model}
          onChange={(e) => updateAiConfig({ model: e.target.value })}
        />
      </label>

      <div className="ai-settings-test-row">
        <button
          type="button"
          className="qm-btn qm-btn--chip"
          disabled={testingAi || !complete}
          onClick={() => void testAiConnection()}
        >
          {testingAi ? 'Testing…' : 'Test connection'}
        </button>
      </div>
      {aiTestResult && (
        <p className={`ai-settings-test-result${aiTestResult.ok ? '' : ' ai-settings-test-result--failed'}`}>
          {`${aiTestResult.ok ? '✓' : '✗'} ${aiTestResult.message}`}
          {!aiTestResult.ok && aiTestResult.diagnostic && (
            <>
              {' '}
              <ErrorCopyButton text={aiTestResult.diagnostic} />
            </>
          )}
        </p>
      )}

      {complete && (
        <div className="ai-settings-section">
          <span className="settings-label">Default input mode</span>
          <p className="settings-note">When you open Quillomore, should the input start in AI mode or manual mode?</p>
          <ChoiceGroup
            label="Default input mode"
            options={[
              { text: 'Manual', chosen: !config.defaultEnabled, onPress: () => updateAiConfig({ defaultEnabled: false }) },
              { text: 'AI', chosen: config.defaultEnabled, onPress: () => updateAiConfig({ defaultEnabled: true }) },
            ]}
          />
        </div>
      )}

      {config.enabled && (
        <div className="ai-settings-section">
          <span className="settings-label">AI toggle shortcut</span>
          <p className="settings-note">
            Set a global keyboard shortcut to toggle AI mode on and off while using Quillomore.
          </p>
          <ShortcutRecorder shortcut={aiToggleShortcut} onSave={updateAiToggleShortcut} />
        </div>
      )}

      <p className="settings-note ai-settings-closing-note">
        Your API key stays on your machine. It is never sent to our servers.{' '}
        <a
          className="ai-settings-guide-link"
          href={AI_SETUP_GUIDE_URL}
          onClick={(e) => {
            e.preventDefault();
            invoke(PLUGIN.openUrl, { url: AI_SETUP_GUIDE_URL }).catch(() => {});
          }}
        >
          Setup guide →
        </a>{' '}
        Gemini’s free tier includes 500 requests/day. Ollama and LM Studio run entirely offline — nothing leaves your
        computer.
      </p>
    </article>
  );
}
