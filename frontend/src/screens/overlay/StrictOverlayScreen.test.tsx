import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { inTimeZone } from '../../test/timeZone';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import type { TaskItem } from '../../types';
import { StrictOverlayScreen, type StrictOverlayScreenProps } from './StrictOverlayScreen';

inTimeZone('UTC');

const NOW = Date.UTC(2026, 5, 1, 12, 0);

function task(fields: Partial<TaskItem> = {}): TaskItem {
  return {
    id: 't1',
    kind: 'Reminder',
    title: 'Stretch',
    due_at: new Date(NOW - 120_000).toISOString(),
    escalation: { criticality: 1, stage: 'Strict', escalate_after_minutes: 0, snooze_minutes: 5 },
    created_at: '2026-06-01T00:00:00Z',
    snooze_count_today: 0,
    snooze_count_date: '2026-06-01',
    ...fields,
  };
}

function renderOverlay(props: Partial<StrictOverlayScreenProps> = {}) {
  const snoozeFromStrict = vi.fn(async () => {});
  const completeFromStrict = vi.fn(async () => {});
  const item = props.strictItem ?? task();
  const all: StrictOverlayScreenProps = {
    nowMs: NOW,
    strictItem: item,
    strictPanelKey: item.id,
    defaultSnoozeMinutes: 5,
    showSnoozeCount: false,
    accountabilityMode: false,
    notificationSnoozeStatus: null,
    showSnoozeClearedNotice: false,
    clearNotificationSnoozeFromUi: vi.fn(),
    completeFromStrict,
    snoozeFromStrict,
    ...props,
  };
  const view = render(<StrictOverlayScreen {...all} />);
  return { ...view, all, snoozeFromStrict, completeFromStrict };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(NOW);
  window.matchMedia = ((query: string) => ({ matches: false, media: query, addEventListener() {}, removeEventListener() {} })) as unknown as typeof window.matchMedia;
});
afterEach(() => vi.useRealTimers());

const snoozeButton = () => screen.getByRole('button', { name: /^Snooze / });

describe('StrictOverlayScreen', () => {
  it.each([
    ['default 60, no snoozes', { defaultSnoozeMinutes: 60 }, 0, 'Snooze 1h', 60, null],
    ['default 15, accountability, twice today', { defaultSnoozeMinutes: 15, accountabilityMode: true }, 2, 'Snooze 3 min', 3, 'Snoozed 2x today, accountability mode is shortening your snooze time.'],
    ['default 5, accountability, three times', { defaultSnoozeMinutes: 5, accountabilityMode: true }, 3, 'Snooze 1 min', 1, 'This is the shortest snooze allowed. Complete it or reschedule instead.'],
    ['default 20 acts as 5', { defaultSnoozeMinutes: 20 }, 0, 'Snooze 5 min', 5, null],
    ['accountability off keeps the full snooze', { defaultSnoozeMinutes: 15 }, 2, 'Snooze 15 min', 15, null],
  ])('%s', (_, props, count, label, minutes, note) => {
    const { snoozeFromStrict } = renderOverlay({ ...props, strictItem: task({ snooze_count_today: count }) });
    expect(snoozeButton()).toHaveTextContent(label);
    const noteText = document.querySelector('.strict-overlay-accountability-note')?.textContent ?? null;
    expect(noteText).toBe(note);
    fireEvent.click(snoozeButton());
    expect(snoozeFromStrict).toHaveBeenCalledWith('t1', minutes);
  });

  it('a picked chip wins over accountability, and a reload undoes the pick', () => {
    const { rerender, all, snoozeFromStrict } = renderOverlay({
      accountabilityMode: true,
      defaultSnoozeMinutes: 15,
      strictItem: task({ snooze_count_today: 1 }),
    });
    act(() => vi.advanceTimersByTime(600));
    fireEvent.click(screen.getByRole('button', { name: 'Change' }));
    expect(screen.getByRole('button', { name: '15 min' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(screen.getByRole('button', { name: '10 min' }));
    expect(snoozeButton()).toHaveTextContent('Snooze 10 min');
    fireEvent.click(snoozeButton());
    expect(snoozeFromStrict).toHaveBeenLastCalledWith('t1', 10);

    rerender(<StrictOverlayScreen {...all} strictItem={task({ snooze_count_today: 1 })} />);
    expect(snoozeButton()).toHaveTextContent('Snooze 7 min');
    expect(screen.queryByRole('group', { name: 'Snooze options' })).toBeNull();
    expect(screen.getByRole('group', { name: 'Reminder actions' })).toHaveStyle({ pointerEvents: 'none' });
  });

  it('shows the count badge only when asked and only for today', () => {
    renderOverlay({ showSnoozeCount: true, strictItem: task({ snooze_count_today: 2 }) });
    expect(screen.getByText('Snoozed 2x today')).toHaveClass('strict-overlay-snooze-badge');
    renderOverlay({ showSnoozeCount: true, strictItem: task({ id: 't2', snooze_count_today: 4, snooze_count_date: '2026-05-31' }) });
    expect(screen.getAllByText(/^Snoozed \dx today$/)).toHaveLength(1);
  });

  it('writes the due line, or says it is unavailable', () => {
    const { unmount } = renderOverlay();
    expect(screen.getByText(/^2m overdue · Due: /)).toHaveClass('strict-overlay-meta');
    unmount();
    renderOverlay({ strictItem: task({ due_at: null }) });
    expect(screen.getByText('Due time unavailable')).toBeInTheDocument();
  });

  it('reveals the actions after 600 ms, or at once on pointer movement', () => {
    renderOverlay();
    const actions = screen.getByRole('group', { name: 'Reminder actions' });
    expect(actions).toHaveStyle({ pointerEvents: 'none' });
    act(() => vi.advanceTimersByTime(599));
    expect(actions).toHaveStyle({ pointerEvents: 'none' });
    fireEvent.pointerMove(screen.getByRole('main', { name: 'Reminder due' }));
    expect(actions).toHaveStyle({ pointerEvents: 'auto' });
  });

  it('announces overlay_ready once per task, also under the development double mount', () => {
    const bridge = installFakeBridge({ overlay_ready: { ok: null } });
    const { all } = renderOverlay();
    cleanup();
    bridge.calls.length = 0;
    const strict = (props: Partial<StrictOverlayScreenProps>) => (
      <StrictMode>
        <StrictOverlayScreen {...all} {...props} />
      </StrictMode>
    );
    const { rerender } = render(strict({}));
    rerender(strict({ strictItem: task() }));
    rerender(strict({ strictItem: task({ id: 't2' }), strictPanelKey: 't2' }));
    expect(bridge.commands()).toEqual(['overlay_ready', 'overlay_ready']);
  });

  it('shows the global snooze bar with its clear button, then the cleared notice', () => {
    const { rerender, all } = renderOverlay({ notificationSnoozeStatus: { text: 'Snoozed until 1:00 PM (~60 min) — reminders won\'t auto-open' } });
    fireEvent.click(screen.getByRole('button', { name: 'Clear snooze' }));
    expect(all.clearNotificationSnoozeFromUi).toHaveBeenCalledTimes(1);
    rerender(<StrictOverlayScreen {...all} notificationSnoozeStatus={null} showSnoozeClearedNotice />);
    expect(screen.getByRole('status')).toHaveTextContent('Snooze cleared');
  });

  it('Escape leaves the overlay as it is', () => {
    const { snoozeFromStrict, completeFromStrict } = renderOverlay();
    fireEvent.keyDown(screen.getByRole('button', { name: 'Complete reminder' }), { key: 'Escape' });
    act(() => vi.advanceTimersByTime(2000));
    expect(screen.getByRole('heading', { name: 'Stretch' })).toBeInTheDocument();
    expect(snoozeFromStrict).not.toHaveBeenCalled();
    expect(completeFromStrict).not.toHaveBeenCalled();
  });
});
