import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useQuietHours } from '../../quietHours/useQuietHours';
import { useAiConfig } from '../ai/useAiConfig';
import { SettingsScreen, type SettingsScreenSettings, type SettingsScreenTransparency } from './SettingsScreen';
import { CONTENT_PRESETS, nearestPreset, VEIL_PRESETS } from './settingsTables';

function makeSettings(over: Partial<SettingsScreenSettings> = {}): SettingsScreenSettings {
  return {
    closeSettingsScreen: vi.fn(),
    currentShortcut: 'CmdOrCtrl+Shift+Space',
    shortcutConflict: null,
    updateGlobalShortcut: vi.fn(async () => {}),
    aiToggleShortcut: '',
    updateAiToggleShortcut: vi.fn(async () => {}),
    defaultSnoozeMinutes: 5,
    updateDefaultSnoozeMinutes: vi.fn(),
    showSnoozeCount: true,
    accountabilityMode: false,
    updateShowSnoozeCount: vi.fn(),
    updateAccountabilityMode: vi.fn(),
    openAtLogin: false,
    openAtLoginBusy: false,
    openAtLoginError: null,
    updateOpenAtLogin: vi.fn(),
    ...over,
  };
}

function makeTransparency(content = 0.38, veil = 0.38): SettingsScreenTransparency {
  return { contentTransparency: content, veilTransparency: veil, setContentTransparency: vi.fn(), setVeilTransparency: vi.fn() };
}

function Screen({ settings, transparency }: { settings: SettingsScreenSettings; transparency: SettingsScreenTransparency }) {
  const quietHours = useQuietHours();
  const aiConfig = useAiConfig();
  return <SettingsScreen settings={settings} transparency={transparency} quietHours={quietHours} aiConfig={aiConfig} />;
}

const group = (name: string) => screen.getByRole('group', { name });
const chosen = (name: string) =>
  within(group(name))
    .getAllByRole('button')
    .filter((b) => b.classList.contains('settings-choice-btn-active'))
    .map((b) => b.textContent);

describe('settings tables', () => {
  it.each([
    [CONTENT_PRESETS, 0.38, 'Balanced'], [CONTENT_PRESETS, 0.9, 'Clear'], [CONTENT_PRESETS, 0, 'Subtle'],
    [VEIL_PRESETS, 1, 'None'], [VEIL_PRESETS, 0.5, 'Balanced'], [VEIL_PRESETS, 0.6, 'Clear'],
  ] as const)('nearest preset %#', (presets, value, label) => expect(nearestPreset(presets, value).label).toBe(label));
});

describe('settings screen', () => {
  it('shows the cards in order with the current values chosen', () => {
    render(<Screen settings={makeSettings({ openAtLogin: true })} transparency={makeTransparency(0.38, 1)} />);
    expect(screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent)).toEqual([
      'Default snooze', 'Show snooze count', 'Accountability mode', 'Quiet hours', 'Pause all reminders',
      'AI Assistant', 'Content transparency', 'Veil transparency', 'Global shortcut', 'Startup',
    ]);
    expect(chosen('Default snooze minutes')).toEqual(['5 min']);
    expect(within(group('Default snooze minutes')).getAllByRole('button').map((b) => b.textContent)).toEqual([
      '5 min', '10 min', '15 min', '1h', '3h',
    ]);
    expect(chosen('Content transparency')).toEqual(['Balanced']);
    expect(chosen('Veil transparency')).toEqual(['None']);
    expect(screen.getByRole('button', { name: 'None' })).toHaveAttribute('title', 'No tint — full desktop visibility');
    expect(chosen('Open Quillomore at login')).toEqual(['On']);
    expect(screen.getByText('Current shortcut: Ctrl Shift Space')).toBeInTheDocument();
    expect(screen.getByText('Open Quillomore automatically when you log in.')).toBeInTheDocument();
    expect(screen.getByText("If this has no effect, add Quillomore to your desktop's startup applications.")).toBeInTheDocument();
    const pause = screen.getByText(/^Use the Quillomore icon in the menu bar:/);
    expect([...pause.querySelectorAll('strong')].map((b) => b.textContent)).toEqual([
      'Snooze notifications', 'Snooze active — reminders paused', 'Resume notifications',
    ]);
    expect(pause.textContent).toBe(
      'Use the Quillomore icon in the menu bar: Snooze notifications pauses auto-opening reminders for a chosen duration. While snooze is on, that submenu is labeled Snooze active — reminders paused, the icon tooltip shows time left, and the in-app banner appears when the window is open. Use Resume notifications (shown only while snooze is on) to restore normal behavior.',
    );
  });

  it('a stored default snooze off the list chooses nothing; a press sends the choice', () => {
    const settings = makeSettings({ defaultSnoozeMinutes: 30 });
    render(<Screen settings={settings} transparency={makeTransparency()} />);
    expect(chosen('Default snooze minutes')).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: '1h' }));
    expect(settings.updateDefaultSnoozeMinutes).toHaveBeenCalledWith(60);
  });

  it('accountability needs the snooze count', () => {
    const settings = makeSettings({ showSnoozeCount: false });
    render(<Screen settings={settings} transparency={makeTransparency()} />);
    for (const b of within(group('Accountability mode')).getAllByRole('button')) expect(b).toBeDisabled();
    expect(screen.getByText('Turn on Show snooze count to enable this.')).toBeInTheDocument();
    fireEvent.click(within(group('Show snooze count')).getByRole('button', { name: 'On' }));
    expect(settings.updateShowSnoozeCount).toHaveBeenCalledWith(true);
  });

  it('transparency presets pass their values; launch at login is inert while busy and shows its error', () => {
    const settings = makeSettings({ openAtLoginBusy: true, openAtLoginError: 'Could not update Open at login: denied' });
    const transparency = makeTransparency();
    render(<Screen settings={settings} transparency={transparency} />);
    fireEvent.click(within(group('Content transparency')).getByRole('button', { name: 'Clear' }));
    fireEvent.click(within(group('Veil transparency')).getByRole('button', { name: 'Dense' }));
    expect(transparency.setContentTransparency).toHaveBeenCalledWith(0.78);
    expect(transparency.setVeilTransparency).toHaveBeenCalledWith(0.15);
    for (const b of within(group('Open Quillomore at login')).getAllByRole('button')) expect(b).toBeDisabled();
    expect(screen.getByText('Could not update Open at login: denied')).toBeInTheDocument();
  });

  it('Escape closes the screen, but not while a dialog is open or a shortcut is being recorded', () => {
    const settings = makeSettings();
    render(<Screen settings={settings} transparency={makeTransparency()} />);
    const pill = document.querySelector('.shortcut-pill') as HTMLElement;
    fireEvent.click(pill);
    fireEvent.keyDown(window, { key: 'Escape', code: 'Escape' });
    expect(settings.closeSettingsScreen).not.toHaveBeenCalled();
    expect(pill).not.toHaveClass('recording');

    const dialog = document.body.appendChild(document.createElement('div'));
    dialog.setAttribute('role', 'dialog');
    fireEvent.keyDown(window, { key: 'Escape', code: 'Escape' });
    expect(settings.closeSettingsScreen).not.toHaveBeenCalled();
    dialog.remove();

    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    document.body.dispatchEvent(escape);
    expect(escape.defaultPrevented).toBe(true);
    expect(settings.closeSettingsScreen).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(settings.closeSettingsScreen).toHaveBeenCalledTimes(2);
  });
});
