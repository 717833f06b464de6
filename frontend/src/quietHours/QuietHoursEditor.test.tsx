import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import type { QuietHoursRule, QuietHoursState } from '../types';
import { QuietHoursEditor } from './QuietHoursEditor';
import { copyRules, useQuietHours, type QuietHoursStateHook } from './useQuietHours';

let hook: QuietHoursStateHook;
function Harness() {
  hook = useQuietHours();
  return <QuietHoursEditor quietHours={hook} />;
}

const WEEK = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'];
const inactive = (n: number): QuietHoursState => ({
  active: false,
  active_rules: [],
  rule_stati: Array.from({ length: n }, (_, index) => ({ index, status: 'inactive' as const, end: null })),
});

/** A core that stores what it is sent and reports each rule with a time missing as incomplete. */
function fakeCore(): FakeBridge {
  return installFakeBridge({
    set_quiet_hours: (args) => {
      const rules = args.rules as QuietHoursRule[];
      return {
        active: false,
        active_rules: [],
        rule_stati: rules.map((r, index) => ({
          index,
          status: r.start && r.end ? ('inactive' as const) : ('incomplete' as const),
          end: null,
        })),
      };
    },
  });
}

function loadRules(rules: QuietHoursRule[], state: QuietHoursState = inactive(rules.length)) {
  act(() => {
    hook.setQuietHoursRules(copyRules(rules));
    hook.lastSavedRulesRef.current = copyRules(rules);
    hook.setRuleStatiRaw(state.rule_stati ?? []);
    hook.setQuietHoursActiveRaw(state.active);
  });
}

const sent = (fake: FakeBridge) => fake.calls.filter((c) => c.cmd === 'set_quiet_hours').map((c) => c.args.rules);
const card = (n: number) => screen.getAllByText(/^Rule \d+$/)[n - 1].closest('.quiet-hours-rule-card') as HTMLElement;

describe('quiet-hours editor', () => {
  it('offers presets only while there is no rule; a preset is an unsaved rule without a badge', async () => {
    const fake = fakeCore();
    render(<Harness />);
    expect(screen.getByText('Quick presets:')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Deep Work (13:00–17:00)' }));

    expect(screen.queryByText('Quick presets:')).toBeNull();
    const first = card(1);
    expect(within(first).getByRole('button', { name: 'Save' })).toBeEnabled();
    expect(first.querySelector('.quiet-hours-rule-status-badge')).toBeNull();
    expect(within(first).getByRole('button', { name: 'Mon' })).toHaveClass('settings-choice-btn-active');
    expect(within(first).getByRole('button', { name: 'Sat' })).not.toHaveClass('settings-choice-btn-active');

    await act(() => hook.saveQuietHours());
    expect(sent(fake)).toEqual([[{ days: WEEK, dates: [], start: '13:00', end: '17:00' }]]);
    const saved = within(card(1)).getByRole('button', { name: 'Saved' });
    expect(saved).toBeDisabled();
    expect(saved).toHaveClass('quiet-hours-save-btn--clean');
    expect(within(card(1)).getByText('Inactive')).toHaveClass('quiet-hours-rule-status-badge--inactive');
  });

  it.each([
    ['0', [], WEEK],
    ['32', [], WEEK],
    ['', [], WEEK],
    ['15', [15], []],
  ])('a date field of %j gives dates %j and days %j', (text, dates, days) => {
    fakeCore();
    render(<Harness />);
    loadRules([{ days: WEEK, dates: [], start: '08:00', end: '11:00' }]);
    fireEvent.change(screen.getByLabelText('Rule 1 day of month'), { target: { value: text } });
    expect(hook.quietHoursRules[0]).toMatchObject({ dates, days });
    expect(screen.getByText(dates.length ? 'of the month' : 'day of month')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Tue' })).toHaveProperty('disabled', dates.length > 0);
  });

  it('a date set disables the days; choosing a day again is impossible until the date is cleared', () => {
    fakeCore();
    render(<Harness />);
    loadRules([{ days: [], dates: [3], start: '22:00', end: '07:00' }]);
    const mon = screen.getByRole('button', { name: 'Mon' });
    expect(mon).toBeDisabled();
    expect(mon).toHaveClass('settings-choice-btn--dimmed');
    expect(screen.getByLabelText('Rule 1 day of month')).toHaveValue(3);
  });

  it('only the hour of "From" leaves start empty; the core calls it incomplete and the hint shows', async () => {
    const fake = fakeCore();
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: '+ Add rule' }));
    fireEvent.change(screen.getByLabelText('Rule 1 from hour'), { target: { value: '09' } });
    fireEvent.change(screen.getByLabelText('Rule 1 to hour'), { target: { value: '17' } });
    fireEvent.change(screen.getByLabelText('Rule 1 to minute'), { target: { value: '30' } });
    expect(hook.quietHoursRules[0]).toEqual({ days: [], dates: [], start: '', end: '17:30' });
    expect(screen.getByLabelText('Rule 1 from hour')).toHaveValue('09');
    expect(screen.getByLabelText('Rule 1 from minute')).toHaveValue('');

    await act(() => hook.saveQuietHours());
    expect(sent(fake)).toEqual([[{ days: [], dates: [], start: '', end: '17:30' }]]);
    expect(screen.getByText('Incomplete')).toBeInTheDocument();
    expect(screen.getByText('Set both times to enable this rule.')).toBeInTheDocument();

    fireEvent.change(screen.getByLabelText('Rule 1 from minute'), { target: { value: '45' } });
    expect(hook.quietHoursRules[0].start).toBe('09:45');
  });

  it('removing the first of two rules saves the rest at once, edits included; the card renumbers', async () => {
    const fake = fakeCore();
    render(<Harness />);
    loadRules([
      { days: WEEK, dates: [], start: '08:00', end: '11:00' },
      { days: ['Sat'], dates: [], start: '13:00', end: '17:00' },
    ]);
    fireEvent.click(within(card(2)).getByRole('button', { name: 'Sun' }));
    await act(async () => {
      fireEvent.click(within(card(1)).getByRole('button', { name: 'Remove rule' }));
    });
    expect(sent(fake)).toEqual([[{ days: ['Sat', 'Sun'], dates: [], start: '13:00', end: '17:00' }]]);
    expect(screen.getAllByText(/^Rule \d+$/).map((e) => e.textContent)).toEqual(['Rule 1']);
    expect(screen.getByLabelText('Rule 1 from hour')).toHaveValue('13');
    expect(screen.getByLabelText('Rule 1 to hour')).toHaveValue('17');
    expect(screen.getByRole('button', { name: 'Saved' })).toBeDisabled();
  });

  it('a failed save keeps the edits and "Save"; a failed removal keeps the rule out of the list', async () => {
    const fake = installFakeBridge({ set_quiet_hours: { err: 'settings write failed' } });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<Harness />);
    loadRules([
      { days: WEEK, dates: [], start: '08:00', end: '11:00' },
      { days: [], dates: [], start: '13:00', end: '17:00' },
    ]);
    fireEvent.click(within(card(1)).getByRole('button', { name: 'Fri' }));
    await act(() => hook.saveQuietHours());
    expect(error).toHaveBeenCalledWith('save_quiet_hours failed:', 'settings write failed');
    expect(within(card(1)).getByRole('button', { name: 'Save' })).toBeEnabled();
    expect(hook.quietHoursRules[0].days).toEqual(['Mon', 'Tue', 'Wed', 'Thu']);

    await act(() => hook.removeQuietHoursRule(1));
    expect(error).toHaveBeenCalledWith('remove quiet hours rule failed:', 'settings write failed');
    expect(hook.quietHoursRules).toHaveLength(1);

    fake.answers.set_quiet_hours = { ok: inactive(1) };
    await act(() => hook.saveQuietHours());
    expect(sent(fake).at(-1)).toEqual([{ days: ['Mon', 'Tue', 'Wed', 'Thu'], dates: [], start: '08:00', end: '11:00' }]);
    error.mockRestore();
  });

  it('toggling a day off and on moves it to the end, which counts as a change; discard restores', () => {
    fakeCore();
    render(<Harness />);
    loadRules([{ days: WEEK, dates: [], start: '08:00', end: '11:00' }]);
    expect(hook.isRuleDirty(0)).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: 'Mon' }));
    fireEvent.click(screen.getByRole('button', { name: 'Mon' }));
    expect(hook.quietHoursRules[0].days).toEqual(['Tue', 'Wed', 'Thu', 'Fri', 'Mon']);
    expect(screen.getByRole('button', { name: 'Save' })).toBeEnabled();

    act(() => hook.discardQuietHoursChanges());
    expect(hook.quietHoursRules[0].days).toEqual(WEEK);
    expect(screen.getByRole('button', { name: 'Saved' })).toBeDisabled();
  });

  it('without a saved copy every rule is unsaved and discard keeps the edits', () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'Morning Focus (08:00–11:00)' }));
    act(() => hook.discardQuietHoursChanges());
    expect(hook.quietHoursRules).toHaveLength(1);
    expect(hook.isRuleDirty(0)).toBe(true);
  });

  it('outside the app a save sends nothing', async () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: '+ Add rule' }));
    await act(() => hook.saveQuietHours());
    expect(screen.getByRole('button', { name: 'Save' })).toBeEnabled();
  });

  it('the pill names the latest end by text and the active rules', async () => {
    installFakeBridge({
      set_quiet_hours: {
        ok: {
          active: true,
          active_rules: [{ index: 0, end: '07:00' }, { index: 1, end: '23:30' }],
          rule_stati: [{ index: 0, status: 'active', end: '07:00' }, { index: 1, status: 'active', end: '23:30' }],
        },
      },
    });
    render(<Harness />);
    loadRules([
      { days: [], dates: [], start: '22:00', end: '07:00' },
      { days: [], dates: [], start: '20:00', end: '23:30' },
    ]);
    await act(() => hook.saveQuietHours());
    const pill = document.querySelector('.quiet-hours-status-pill--active');
    expect(pill).toHaveTextContent('Suppressed until 23:30 (Rules 1, 2)');
    expect(screen.getAllByText('Active')).toHaveLength(2);
    expect(hook.quietHoursStatus).toMatch(/^Quiet hours \(Daily .+\) — reminders won't auto-open\. Adjust in Settings → Quiet Hours\.$/);
  });
});
