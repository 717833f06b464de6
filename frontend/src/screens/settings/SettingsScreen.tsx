import { useEffect, useRef } from 'react';
import { QuietHoursEditor } from '../../quietHours/QuietHoursEditor';
import type { QuietHoursStateHook } from '../../quietHours/useQuietHours';
import { formatShortcut } from '../../shortcut/display';
import { ShortcutRecorder } from '../../shortcut/ShortcutRecorder';
import { AiSettingsCard } from '../ai/AiSettingsCard';
import { formatMinutes } from '../capture/durationLabels';
import type { AiConfigState } from '../ai/useAiConfig';
import {
  CONTENT_PRESETS,
  DEFAULT_SNOOZE_CHOICES,
  nearestPreset,
  VEIL_PRESETS,
  type TransparencyPreset,
} from './settingsTables';

/** What the screen reads and changes of the settings state. */
export interface SettingsScreenSettings {
  closeSettingsScreen: () => void;
  currentShortcut: string;
  shortcutConflict: string | null;
  updateGlobalShortcut: (shortcut: string) => Promise<unknown>;
  aiToggleShortcut: string;
  updateAiToggleShortcut: (shortcut: string) => Promise<unknown>;
  defaultSnoozeMinutes: number;
  updateDefaultSnoozeMinutes: (value: number) => unknown;
  showSnoozeCount: boolean;
  accountabilityMode: boolean;
  updateShowSnoozeCount: (value: boolean) => unknown;
  updateAccountabilityMode: (value: boolean) => unknown;
  openAtLogin: boolean;
  openAtLoginBusy: boolean;
  openAtLoginError: string | null;
  updateOpenAtLogin: (enable: boolean) => unknown;
}

export interface SettingsScreenTransparency {
  contentTransparency: number;
  veilTransparency: number;
  setContentTransparency: (value: number) => void;
  setVeilTransparency: (value: number) => void;
}

export interface SettingsScreenProps {
  settings: SettingsScreenSettings;
  transparency: SettingsScreenTransparency;
  quietHours: QuietHoursStateHook;
  aiConfig: AiConfigState;
}

interface Choice {
  text: string;
  chosen: boolean;
  onPress: () => void;
  title?: string;
}

function ChoiceGroup({ label, choices, disabled = false }: { label: string; choices: Choice[]; disabled?: boolean }) {
  return (
    <div className="settings-choice-group" role="group" aria-label={label}>
      {choices.map(({ text, chosen, onPress, title }) => (
        <button
          key={text}
          type="button"
          className={`settings-choice-btn${chosen ? ' settings-choice-btn-active' : ''}`}
          aria-pressed={chosen}
          title={title}
          disabled={disabled}
          onClick={onPress}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

function onOff(on: boolean, update: (value: boolean) => unknown): Choice[] {
  return [
    { text: 'On', chosen: on, onPress: () => void update(true) },
    { text: 'Off', chosen: !on, onPress: () => void update(false) },
  ];
}

function presetChoices(presets: readonly TransparencyPreset[], value: number, set: (v: number) => void): Choice[] {
  const active = nearestPreset(presets, value);
  return presets.map((p) => ({ text: p.label, title: p.hint, chosen: p === active, onPress: () => set(p.value) }));
}

/** Every setting of the app in one scrolling column of cards. */
export function SettingsScreen({ settings, transparency, quietHours, aiConfig }: SettingsScreenProps) {
  const close = useRef(settings.closeSettingsScreen);
  close.current = settings.closeSettingsScreen;

  // Escape anywhere closes the screen, unless a dialog is open or a shortcut is being recorded.
  useEffect(() => {
    const onKeyDown = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      if (document.querySelector('[role="dialog"]')) return;
      if (document.documentElement.dataset.shortcutRecording === 'true') return;
      e.preventDefault();
      close.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  const s = settings;
  return (
    <section className="settings-screen" aria-label="Settings">
      <header className="settings-header">
        <h2>Settings</h2>
        <div className="settings-header-trailing">
          <button type="button" className="qm-btn qm-btn--chip" onClick={s.closeSettingsScreen}>
            Done
          </button>
        </div>
      </header>

      <article className="settings-card frost-surface">
        <h3>Default snooze</h3>
        <p>Used for the primary Snooze action when a reminder is due.</p>
        <ChoiceGroup
          label="Default snooze minutes"
          choices={DEFAULT_SNOOZE_CHOICES.map((m) => ({
            text: formatMinutes(m),
            chosen: s.defaultSnoozeMinutes === m,
            onPress: () => void s.updateDefaultSnoozeMinutes(m),
          }))}
        />
      </article>

      <article className="settings-card frost-surface">
        <h3>Show snooze count</h3>
        <p>Display how many times you've snoozed a reminder today, right on the reminder card. Resets at midnight.</p>
        <ChoiceGroup label="Show snooze count" choices={onOff(s.showSnoozeCount, s.updateShowSnoozeCount)} />
      </article>

      <article className="settings-card frost-surface">
        <h3>Accountability mode</h3>
        <p>
          Each time you snooze the same reminder again today, the next snooze gets shorter. Requires Show snooze count.
        </p>
        <ChoiceGroup
          label="Accountability mode"
          disabled={!s.showSnoozeCount}
          choices={onOff(s.accountabilityMode, s.updateAccountabilityMode)}
        />
        {!s.showSnoozeCount && <p className="settings-note">Turn on Show snooze count to enable this.</p>}
      </article>

      <article className="settings-card frost-surface">
        <QuietHoursEditor quietHours={quietHours} />
      </article>

      <article className="settings-card frost-surface">
        <h3>Pause all reminders</h3>
        <p>
          Use the Quillomore icon in the menu bar: <strong>Snooze notifications</strong> pauses auto-opening reminders
          for a chosen duration. While snooze is on, that submenu is labeled{' '}
          <strong>Snooze active — reminders paused</strong>, the icon tooltip shows time left, and the in-app banner
          appears when the window is open. Use <strong>Resume notifications</strong> (shown only while snooze is on) to
          restore normal behavior.
        </p>
      </article>

      <AiSettingsCard
        aiConfig={aiConfig}
        aiToggleShortcut={s.aiToggleShortcut}
        updateAiToggleShortcut={s.updateAiToggleShortcut}
      />

      <article className="settings-card frost-surface">
        <h3>Content transparency</h3>
        <p>Controls how much the desktop shows through the main panels. Limited range to keep text readable.</p>
        <ChoiceGroup
          label="Content transparency"
          choices={presetChoices(CONTENT_PRESETS, transparency.contentTransparency, transparency.setContentTransparency)}
        />
      </article>

      <article className="settings-card frost-surface">
        <h3>Veil transparency</h3>
        <p>
          Controls the tinted overlay on the outer window. "None" removes the tint entirely for full desktop visibility.
        </p>
        <ChoiceGroup
          label="Veil transparency"
          choices={presetChoices(VEIL_PRESETS, transparency.veilTransparency, transparency.setVeilTransparency)}
        />
      </article>

      <article className="settings-card frost-surface">
        <h3>Global shortcut</h3>
        <p>Choose the keyboard shortcut that opens or minimizes Quillomore from anywhere.</p>
        <p className="settings-note">{`Current shortcut: ${formatShortcut(s.currentShortcut)}`}</p>
        <ShortcutRecorder shortcut={s.currentShortcut} conflict={s.shortcutConflict} onSave={s.updateGlobalShortcut} />
      </article>

      <article className="settings-card frost-surface">
        <h3>Startup</h3>
        <p>Open Quillomore automatically when you log in.</p>
        <ChoiceGroup
          label="Open Quillomore at login"
          disabled={s.openAtLoginBusy}
          choices={onOff(s.openAtLogin, s.updateOpenAtLogin)}
        />
        {s.openAtLoginError && <p className="settings-note settings-note--error">{s.openAtLoginError}</p>}
        <p className="settings-note">If this has no effect, add Quillomore to your desktop's startup applications.</p>
      </article>
    </section>
  );
}
