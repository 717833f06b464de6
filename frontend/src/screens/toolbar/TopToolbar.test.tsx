import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { TopToolbar, type TopToolbarProps } from './TopToolbar';

const QUIET = "Quiet hours (Weekdays 8:00 – 11:00) — reminders won't auto-open. Adjust in Settings → Quiet Hours.";
const SNOOZE = "Snoozed until 14:30 (~2 min) — reminders won't auto-open";

function setup(over: Partial<TopToolbarProps> = {}) {
  const props: TopToolbarProps = {
    primaryScreen: 'capture',
    currentShortcut: 'CmdOrCtrl+Shift+Space',
    notificationSnoozeStatus: null,
    quietHoursStatus: null,
    showSnoozeClearedNotice: false,
    clearNotificationSnoozeFromUi: vi.fn(),
    openSettingsScreen: vi.fn(),
    parsing: false,
    ...over,
  };
  render(<TopToolbar {...props} />);
  return props;
}

const strip = () => document.querySelector('.notification-snooze-inline, .quiet-hours-toolbar-banner');

describe('toolbar status strip', () => {
  it.each<[string, Partial<TopToolbarProps>, string | null, string | null]>([
    ['nothing to report', {}, null, null],
    ['quiet hours alone', { quietHoursStatus: QUIET }, 'quiet-hours-toolbar-banner', QUIET],
    ['a snooze wins over quiet hours', { quietHoursStatus: QUIET, notificationSnoozeStatus: { text: SNOOZE } }, 'notification-snooze-inline', `Zz${SNOOZE}`],
    ['the cleared notice in place of the status', { showSnoozeClearedNotice: true, quietHoursStatus: QUIET }, 'notification-snooze-inline', 'Snooze cleared'],
  ])('%s', (_name, over, className, text) => {
    setup(over);
    if (className === null) return expect(strip()).toBeNull();
    expect(strip()).toHaveClass(className);
    expect(strip()).toHaveTextContent(text!);
    expect(strip()).toHaveAttribute('role', 'status');
  });

  it('the snooze strip carries its title and a clear button', () => {
    const props = setup({ notificationSnoozeStatus: { text: SNOOZE } });
    expect(strip()).toHaveAttribute(
      'title',
      "Global snooze is on: Quillomore won't surface reminders until it ends. Hover the menu bar icon for details.",
    );
    fireEvent.click(screen.getByRole('button', { name: 'Clear snooze' }));
    expect(props.clearNotificationSnoozeFromUi).toHaveBeenCalledTimes(1);
  });
});

describe('toolbar buttons', () => {
  it('settings names the shortcut; while an AI parse runs it waits', () => {
    const props = setup();
    const gear = screen.getByRole('button', { name: 'Settings' });
    expect(gear).toHaveAttribute('title', 'Settings (Shortcut: Ctrl Shift Space)');
    fireEvent.click(gear);
    expect(props.openSettingsScreen).toHaveBeenCalledTimes(1);
  });

  it('is disabled during an AI parse', () => {
    setup({ parsing: true });
    const gear = screen.getByRole('button', { name: 'Settings' });
    expect(gear).toBeDisabled();
    expect(gear).toHaveAttribute('title', 'Wait for AI parsing to finish');
  });

  it('minimise hides the window and swallows a failure', async () => {
    const fake = installFakeBridge({ hide_main_window: { err: 'no window' } });
    setup();
    expect(screen.getByRole('button', { name: 'Minimize' })).toHaveAttribute('title', 'Minimize to menu bar');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Minimize' })));
    expect(fake.calls).toEqual([{ cmd: 'hide_main_window', args: {} }]);
  });

  it('the settings screen leaves the trailing area empty', () => {
    setup({ primaryScreen: 'settings' });
    expect(document.querySelector('.header-trailing')).toBeEmptyDOMElement();
  });
});
