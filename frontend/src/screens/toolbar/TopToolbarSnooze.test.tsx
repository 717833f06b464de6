import { act, fireEvent, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsState } from '../../settings/useSettingsState';
import { installFakeBridge } from '../../test/fakeBridge';
import { TopToolbar } from './TopToolbar';

const NOW = Date.UTC(2030, 0, 1, 14, 0, 0);

/** The toolbar fed by the real settings state on a clock the test moves. */
function Bar({ nowMs, until }: { nowMs: number; until: string | null }) {
  const settings = useSettingsState({ nowMs });
  const { setNotificationSnoozeUntilIso } = settings;
  // The deadline arrives once, as the start-up load would hand it over.
  useEffect(() => setNotificationSnoozeUntilIso(until), [setNotificationSnoozeUntilIso, until]);
  return (
    <TopToolbar
      primaryScreen="capture"
      currentShortcut={settings.currentShortcut}
      notificationSnoozeStatus={settings.notificationSnoozeStatus}
      quietHoursStatus="Quiet hours (Daily 9:00 AM – 5:00 PM) — reminders won't auto-open. Adjust in Settings → Quiet Hours."
      showSnoozeClearedNotice={settings.showSnoozeClearedNotice}
      clearNotificationSnoozeFromUi={() => void settings.clearNotificationSnoozeFromUi()}
      openSettingsScreen={settings.openSettingsScreen}
      parsing={false}
    />
  );
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const text = () => document.querySelector('.notification-snooze-inline, .quiet-hours-toolbar-banner')?.textContent;

describe('toolbar snooze strip on the clock', () => {
  it.each([
    [90_000, '(~2 min)'],
    [30_000, '(~1 min)'],
  ])('a deadline %i ms ahead reads %s, and the strip gives way to quiet hours once it passes', (ahead, minutes) => {
    const until = new Date(NOW + ahead).toISOString();
    const view = render(<Bar nowMs={NOW} until={until} />);
    expect(text()).toMatch(/^ZzSnoozed until \d{1,2}:\d\d .*— reminders won't auto-open$/);
    expect(text()).toContain(minutes);
    view.rerender(<Bar nowMs={NOW + ahead} until={until} />);
    expect(text()).toMatch(/^Quiet hours \(/);
  });

  it('after "Clear snooze" succeeds, "Snooze cleared" shows for 1,800 ms', async () => {
    const fake = installFakeBridge({ clear_notifications_snooze: { ok: null } });
    render(<Bar nowMs={NOW} until={new Date(NOW + 600_000).toISOString()} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Clear snooze' })));
    expect(fake.calls).toEqual([{ cmd: 'clear_notifications_snooze', args: {} }]);
    expect(text()).toBe('Snooze cleared');
    act(() => vi.advanceTimersByTime(1799));
    expect(text()).toBe('Snooze cleared');
    act(() => vi.advanceTimersByTime(1));
    expect(text()).toMatch(/^Quiet hours \(/);
  });

  it('a failed clear changes nothing', async () => {
    installFakeBridge({ clear_notifications_snooze: { err: 'no' } });
    render(<Bar nowMs={NOW} until={new Date(NOW + 600_000).toISOString()} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Clear snooze' })));
    expect(text()).toMatch(/^ZzSnoozed until .+\(~10 min\)/);
  });
});
