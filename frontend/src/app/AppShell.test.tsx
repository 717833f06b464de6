import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeAnswer } from '../test/fakeBridge';
import { makeTask } from '../test/tasks';
import { AppShell } from './AppShell';

const NOW = Date.parse('2026-12-16T09:00:00Z');
const due = makeTask({ title: 'Call the bank', due_at: '2026-12-16T08:59:00Z' });
const upcoming = makeTask({ title: 'Buy milk', due_at: '2026-12-16T10:00:00Z' });
const doneToday = makeTask({ title: 'Done', acknowledged_at: '2026-12-16T08:00:00Z' });

const quietHours = (active: boolean) => ({ ok: { active, active_rules: [], rule_stati: [], rules: [] } });

function answers(extra: Record<string, FakeAnswer> = {}): Record<string, FakeAnswer> {
  return {
    list_tasks: { ok: [] },
    frontend_ready: { ok: null },
    purge_old_completed: { ok: 0 },
    get_quiet_hours: quietHours(false),
    minimize_when_idle: { ok: null },
    'plugin:updater|check': { ok: null },
    ...extra,
  };
}

const ambient = () => document.querySelector('.ambient-screen');

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ['Date'] });
  // The pages' own console noise would hide real failures; missing answers are expected here.
  vi.spyOn(console, 'error');
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.documentElement.removeAttribute('style');
});

describe('view selection', () => {
  it('outside the desktop runtime shows the ambient screen with its landmarks', () => {
    render(<AppShell />);
    expect(screen.getByRole('main', { name: 'Quillomore' })).toBeInTheDocument();
    expect(screen.getByRole('navigation', { name: 'Reminder list views' })).toBeInTheDocument();
  });

  it('a due open task replaces the ambient screen with the overlay', async () => {
    installFakeBridge(answers({ list_tasks: { ok: [upcoming, due] } }));
    render(<AppShell />);
    await screen.findByText('Call the bank');
    expect(ambient()).toBeNull();
  });

  it('quiet hours keep the ambient screen up until a fresh status reports them over', async () => {
    const fake = installFakeBridge(answers({ list_tasks: { ok: [due] }, get_quiet_hours: quietHours(true) }));
    render(<AppShell />);
    await waitFor(() => expect(fake.commands()).toContain('get_quiet_hours'));
    await act(async () => {});
    expect(ambient()).not.toBeNull();
    fake.answers.get_quiet_hours = quietHours(false);
    await act(async () => fake.dispatch('window-focus', null));
    await waitFor(() => expect(ambient()).toBeNull());
  });

  it('with nothing due shows the ambient screen and counts today\'s completions on the link', async () => {
    installFakeBridge(answers({ list_tasks: { ok: [upcoming, doneToday] } }));
    render(<AppShell />);
    const completed = await screen.findByRole('button', { name: /Completed/ });
    await waitFor(() => expect(completed.querySelector('.reminder-link-badge')?.textContent).toBe('1'));
  });
});

describe('the ambient screen', () => {
  it('a press on the bare background asks to minimise; a press inside the panel does not', async () => {
    const fake = installFakeBridge(answers());
    render(<AppShell />);
    await waitFor(() => expect(fake.commands()).toContain('frontend_ready'));
    fireEvent.pointerDown(document.querySelector('.center-panel')!);
    expect(fake.commands()).not.toContain('minimize_when_idle');
    fireEvent.pointerDown(ambient()!);
    expect(fake.calls.filter((c) => c.cmd === 'minimize_when_idle')).toEqual([
      { cmd: 'minimize_when_idle', args: { force: false } },
    ]);
  });

  it('the list links toggle their list and mark the open one', () => {
    render(<AppShell />);
    const active = screen.getByRole('button', { name: 'Active' });
    const completed = screen.getByRole('button', { name: 'Completed' });
    fireEvent.click(active);
    expect(active).toHaveClass('reminder-link-active');
    fireEvent.click(completed);
    expect(completed).toHaveClass('reminder-link-active');
    expect(active).not.toHaveClass('reminder-link-active');
    fireEvent.click(completed);
    expect(completed).not.toHaveClass('reminder-link-active');
  });
});

describe('events acted on by the shell', () => {
  const settingsShown = () => document.querySelector('.settings-screen') !== null;

  it('open-settings shows the settings screen and the window losing focus closes it', async () => {
    const fake = installFakeBridge(answers());
    render(<AppShell />);
    await waitFor(() => expect(fake.listeners()).toContain('window-blur'));
    await act(async () => fake.dispatch('open-settings', 'general'));
    expect(settingsShown()).toBe(true);
    expect(document.querySelector('.reminder-links')).toBeNull();
    await act(async () => fake.dispatch('window-blur', null));
    expect(settingsShown()).toBe(false);
    expect(document.querySelector('.reminder-links')).not.toBeNull();
  });

  it('a focus 10 s after the last leaves settings showing; one 31 s after brings back capture', async () => {
    const fake = installFakeBridge(answers());
    render(<AppShell />);
    await waitFor(() => expect(fake.listeners()).toContain('window-focus'));
    await act(async () => fake.dispatch('open-settings', 'general'));
    vi.setSystemTime(NOW + 10_000);
    await act(async () => fake.dispatch('window-focus', null));
    expect(settingsShown()).toBe(true);
    vi.setSystemTime(NOW + 41_000);
    await act(async () => fake.dispatch('window-focus', null));
    expect(settingsShown()).toBe(false);
  });

  it('toggle-command-palette "toggle" asks the core to minimise without force', async () => {
    const fake = installFakeBridge(answers());
    render(<AppShell />);
    await waitFor(() => expect(fake.listeners()).toContain('toggle-command-palette'));
    await act(async () => fake.dispatch('toggle-command-palette', 'toggle'));
    expect(fake.calls.filter((c) => c.cmd === 'minimize_when_idle')).toEqual([
      { cmd: 'minimize_when_idle', args: { force: false } },
    ]);
  });
});

describe('applied look', () => {
  it('writes the loaded transparencies into the tokens on the html element, clamped', async () => {
    installFakeBridge(
      answers({ get_content_transparency: { ok: 0.9 }, get_veil_transparency: { ok: 1 } }),
    );
    render(<AppShell />);
    const style = document.documentElement.style;
    await waitFor(() => expect(style.getPropertyValue('--qm-blur')).toBe('0.0px'));
    expect(style.getPropertyValue('--qm-surface')).toBe('rgba(24, 36, 66, 0.746)');
    expect(style.getPropertyValue('--qm-surface-nested')).toBe('rgba(24, 36, 66, 0.708)');
    expect(style.getPropertyValue('--qm-input')).toBe('rgba(20, 30, 56, 0.825)');
    for (const token of ['--qm-veil-tint-alpha', '--qm-veil-sheen-opacity', '--qm-radiant-opacity', '--qm-ambient-border-alpha']) {
      expect(style.getPropertyValue(token)).toBe('0.000');
    }
  });

  it('starts from 0.38 for both before anything is loaded', () => {
    render(<AppShell />);
    const style = document.documentElement.style;
    expect(style.getPropertyValue('--qm-surface')).toBe('rgba(24, 36, 66, 0.864)');
    expect(style.getPropertyValue('--qm-veil-tint-alpha')).toBe('0.527');
    expect(style.getPropertyValue('--qm-blur')).toBe('17.4px');
  });

  it.each([
    [true, 'dark'],
    [false, 'light'],
  ])('the colour-scheme query matching %s gives the %s theme', (dark, theme) => {
    const listeners: Array<() => void> = [];
    let matches = dark;
    window.matchMedia = vi.fn(
      (query: string) =>
        ({
          get matches() {
            return query.includes('dark') ? matches : false;
          },
          media: query,
          addEventListener: (_: string, l: () => void) => listeners.push(l),
          removeEventListener: () => {},
        }) as unknown as MediaQueryList,
    );
    try {
      render(<AppShell />);
      expect(document.documentElement.dataset.theme).toBe(theme);
      matches = !dark;
      act(() => listeners.forEach((l) => l()));
      expect(document.documentElement.dataset.theme).toBe(dark ? 'light' : 'dark');
    } finally {
      delete (window as { matchMedia?: unknown }).matchMedia;
    }
  });
});
