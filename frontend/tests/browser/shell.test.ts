import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { useBuiltPage } from './support/builtPage';
import { addFakeBridge, dispatchEvent, recordedCalls, setAnswer, type AnswerTable } from './support/fakeBridge';
import { freshInstallAnswers } from './support/freshInstall';
import { watchPage, type PageWatch } from './support/pageWatch';
import { saveScreenshot } from './support/screenshots';
import { STARTUP_ORDER, SUBSCRIBED_EVENTS } from '../../src/test/startup';
import { makeTask } from '../../src/test/tasks';

const built = useBuiltPage();

const task = (title: string, dueAt: string | null, acknowledgedAt: string | null = null) =>
  makeTask({ title, due_at: dueAt, acknowledged_at: acknowledgedAt });

const quietHours = (active: boolean) => ({
  ok: {
    active,
    active_rules: active ? [{ index: 0, end: '23:59' }] : [],
    rule_stati: [{ index: 0, status: active ? 'active' : 'inactive', end: '23:59' }],
    rules: [{ days: [], dates: [], start: '00:00', end: '23:59' }],
  },
});

function runtimeAnswers(extra: AnswerTable = {}): AnswerTable {
  return freshInstallAnswers({
    get_content_transparency: { ok: 0.45 },
    get_veil_transparency: { ok: 0.4 },
    get_default_snooze_minutes: { ok: 10 },
    get_quiet_hours: quietHours(false),
    overlay_ready: { ok: null },
    minimize_when_idle: { ok: null },
    ...extra,
  });
}

async function open(answers: AnswerTable | null, colorScheme: 'dark' | 'light' = 'dark') {
  const page = await built.browser().context.newPage();
  await page.emulateMedia({ colorScheme });
  const watch = watchPage(page);
  if (answers) await addFakeBridge(page, answers);
  await page.goto(`${built.server().url}/`);
  return { page, watch };
}

async function waitForCommand(page: Page, cmd: string) {
  await page.waitForFunction(
    (name) =>
      (window as unknown as { __fakeBridge: { calls: { cmd: string }[] } }).__fakeBridge.calls.some(
        (c) => c.cmd === name,
      ),
    cmd,
  );
}

async function closeClean(page: Page, watch: PageWatch) {
  expect(watch.consoleErrors).toEqual([]);
  await page.close();
}

describe('the app shell in Chromium', () => {
  it('in a plain browser makes no call and shows the ambient screen', async () => {
    const { page, watch } = await open(null);
    await page.locator('.ambient-screen').waitFor();
    await page.waitForTimeout(300);
    const paths = watch.requests.map((url) => new URL(url).pathname);
    expect(paths.filter((p) => !/^\/(|assets\/index-[\w-]+\.(js|css)|favicon\.png)$/.test(p))).toEqual([]);
    expect(await page.locator('.strict-overlay-screen, [data-placeholder="strict-overlay"]').count()).toBe(0);
    await closeClean(page, watch);
  });

  it('inside the runtime sends the start-up calls in order, subscribes, then reports ready', async () => {
    const { page, watch } = await open(runtimeAnswers());
    await waitForCommand(page, 'frontend_ready');
    await page.waitForTimeout(400);
    const calls = await recordedCalls(page);
    const names = calls.map((c) => c.cmd);
    expect(names.slice(0, STARTUP_ORDER.length)).toEqual(STARTUP_ORDER);
    expect(calls.filter((c) => c.cmd === 'plugin:event|listen').map((c) => c.args.event)).toEqual(SUBSCRIBED_EVENTS);
    expect(names.indexOf('frontend_ready')).toBeGreaterThan(names.indexOf('list_tasks'));
    // The list asked for before the first render is the one the first refresh uses.
    expect(names.filter((n) => n === 'list_tasks')).toHaveLength(1);
    expect(calls.find((c) => c.cmd === 'purge_old_completed')?.args).toEqual({ days: 7 });
    expect(names).toContain('plugin:updater|check');
    // What was loaded is not written back.
    expect(names.filter((n) => n.startsWith('set_'))).toEqual([]);
    for (const ignored of ['app-mode', 'focus-reason', 'haptic-cue']) {
      expect(calls.some((c) => c.args.event === ignored)).toBe(false);
    }
    await closeClean(page, watch);
  });

  it('a first list that fails still renders the page and reports ready', async () => {
    const { page, watch } = await open(runtimeAnswers({ list_tasks: { err: 'database error: disk I/O error' } }));
    await waitForCommand(page, 'frontend_ready');
    await page.locator('.ambient-screen').waitFor();
    await closeClean(page, watch);
  });

  it('a due task takes the window unless quiet hours hold; a fresh status lets it through', async () => {
    const due = new Date(Date.now() - 60_000).toISOString();
    const { page, watch } = await open(
      runtimeAnswers({
        list_tasks: { ok: [task('Later', new Date(Date.now() + 3_600_000).toISOString()), task('Call the bank', due)] },
        get_quiet_hours: quietHours(true),
      }),
    );
    await waitForCommand(page, 'get_quiet_hours');
    await page.waitForTimeout(300);
    expect(await page.locator('.ambient-screen').count()).toBe(1);

    await setAnswer(page, 'get_quiet_hours', quietHours(false));
    await dispatchEvent(page, 'window-focus', null);
    await page.getByText('Call the bank').waitFor();
    expect(await page.locator('.ambient-screen').count()).toBe(0);

    // The core reports the overlay surfaced; the page answers that it is ready.
    await dispatchEvent(page, 'overlay-surfaced', null);
    await waitForCommand(page, 'overlay_ready');
    await closeClean(page, watch);
  });

  it('with nothing due stays on the ambient screen', async () => {
    const { page, watch } = await open(
      runtimeAnswers({ list_tasks: { ok: [task('Later', new Date(Date.now() + 3_600_000).toISOString())] } }),
    );
    await waitForCommand(page, 'frontend_ready');
    await page.waitForTimeout(200);
    expect(await page.locator('.ambient-screen').count()).toBe(1);
    await closeClean(page, watch);
  });

  it.each(['dark', 'light'] as const)('follows the %s colour scheme and changes with it', async (scheme) => {
    const { page, watch } = await open(
      runtimeAnswers({ list_tasks: { ok: [task('Done today', null, new Date().toISOString())] } }),
      scheme,
    );
    await page.locator('.ambient-screen').waitFor();
    await page.waitForFunction((s) => document.documentElement.dataset.theme === s, scheme);
    const base = () =>
      page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--qm-base').trim());
    expect(await base()).toBe(scheme === 'dark' ? '#0b1124' : '#f5f6fa');
    await page.waitForTimeout(400);
    await saveScreenshot(page, `shell-ambient-${scheme}`);

    const other = scheme === 'dark' ? 'light' : 'dark';
    await page.emulateMedia({ colorScheme: other });
    await page.waitForFunction((s) => document.documentElement.dataset.theme === s, other);
    expect(await base()).toBe(other === 'dark' ? '#0b1124' : '#f5f6fa');
    await closeClean(page, watch);
  });

  it.each(['dark', 'light'] as const)('draws the overlay in the %s scheme', async (scheme) => {
    const { page, watch } = await open(
      runtimeAnswers({ list_tasks: { ok: [task('Stand-up with the team', new Date(Date.now() - 120_000).toISOString())] } }),
      scheme,
    );
    await page.getByText('Stand-up with the team').waitFor();
    await page.waitForTimeout(800);
    await saveScreenshot(page, `shell-overlay-${scheme}`);
    await closeClean(page, watch);
  });

  it('writes the loaded transparency into the tokens on the html element', async () => {
    const { page, watch } = await open(
      runtimeAnswers({ get_content_transparency: { ok: 0.9 }, get_veil_transparency: { ok: 1 } }),
    );
    await page.waitForFunction(() => document.documentElement.style.getPropertyValue('--qm-blur') === '0.0px');
    const surface = await page.evaluate(() => document.documentElement.style.getPropertyValue('--qm-surface'));
    expect(surface).toBe('rgba(24, 36, 66, 0.746)');
    await closeClean(page, watch);
  });

  it('with reduced motion every transition ends at once', async () => {
    const { page, watch } = await open(null);
    const link = page.getByRole('button', { name: 'Active' });
    await link.waitFor();
    const duration = () => link.evaluate((el) => getComputedStyle(el).transitionDuration.split(',')[0].trim());
    expect(await duration()).toBe('0.16s');
    await page.emulateMedia({ reducedMotion: 'reduce' });
    expect(await duration()).toBe('1e-05s');
    await closeClean(page, watch);
  });
});
