import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { useBuiltPage } from './support/builtPage';
import { addFakeBridge, dispatchEvent, recordedCalls, setAnswer, type AnswerTable, type RecordedCall } from './support/fakeBridge';
import { FRESH_AI_CONFIG as AI_CONFIG, freshInstallAnswers } from './support/freshInstall';
import { watchPage, type PageWatch } from './support/pageWatch';
import { saveScreenshot } from './support/screenshots';

/** A core with no tasks and the stored settings of a fresh install. */
function coreAnswers(extra: AnswerTable = {}): AnswerTable {
  return freshInstallAnswers({
    'plugin:autostart|enable': { ok: null },
    'plugin:autostart|disable': { ok: null },
    is_running_from_bundle: { ok: true },
    ...extra,
  });
}

const built = useBuiltPage(['dark', 'light']);

/** The page in a viewport of the app window's size, 980 × 640. */
async function openPage(
  answers: AnswerTable,
  session = built.browser('dark'),
  viewport = { width: 980, height: 640 },
): Promise<{ page: Page; watch: PageWatch }> {
  const page = await session.context.newPage();
  await page.setViewportSize(viewport);
  const watch = watchPage(page);
  await addFakeBridge(page, answers);
  await page.goto(`${built.server().url}/`);
  await page.getByRole('main', { name: 'Quillomore' }).waitFor();
  await page.waitForFunction(() =>
    (window as unknown as { __fakeBridge: { calls: RecordedCall[] } }).__fakeBridge.calls.some(
      (c) => c.cmd === 'get_notifications_snooze_until',
    ),
  );
  // Let the start-up loads and the transparency state's first delayed save go out first.
  await page.waitForTimeout(400);
  return { page, watch };
}

/** The commands sent since `from`, without the event plumbing. */
async function commandsSince(page: Page, from: number): Promise<RecordedCall[]> {
  return (await recordedCalls(page)).slice(from).filter((c) => !c.cmd.startsWith('plugin:event|'));
}

const callCount = async (page: Page) => (await recordedCalls(page)).length;

/**
 * Presses Tab until the control has the focus, so it is on the keyboard road; a text names the
 * next button of that name.
 */
async function tabTo(page: Page, target: string | Locator, limit = 80): Promise<void> {
  const control = typeof target === 'string' ? page.getByRole('button', { name: target, exact: true }) : target;
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press('Tab');
    const handles = await control.elementHandles();
    for (const h of handles) if (await h.evaluate((el) => el === document.activeElement)) return;
  }
  throw new Error(`Tab never reached ${String(target)}`);
}

async function openSettingsByKeyboard(page: Page): Promise<void> {
  await tabTo(page, 'Settings');
  await page.keyboard.press('Enter');
  await page.getByRole('region', { name: 'Settings' }).waitFor();
}

const settingsRegion = (page: Page) => page.getByRole('region', { name: 'Settings' });

describe('settings screen in the browser', () => {
  it('the keyboard road: every setting is reached by Tab and changed by Enter or Space, then Escape closes', async () => {
    const { page, watch } = await openPage(
      coreAnswers({
        set_default_snooze_minutes: { ok: 10 },
        set_show_snooze_count: { ok: { showSnoozeCount: true, accountabilityMode: false } },
        set_accountability_mode: { ok: { showSnoozeCount: true, accountabilityMode: true } },
        set_content_transparency: { ok: 0.78 },
        set_veil_transparency: { ok: 1 },
        'plugin:autostart|is_enabled': { ok: false },
      }),
    );
    await openSettingsByKeyboard(page);
    const from = await callCount(page);

    await tabTo(page, '10 min');
    await page.keyboard.press('Space');
    await page.getByRole('button', { name: '10 min', pressed: true }).waitFor();

    const group = (name: string) => page.getByRole('group', { name });
    const accountabilityOn = group('Accountability mode').getByRole('button', { name: 'On' });
    expect(await accountabilityOn.isDisabled()).toBe(true);
    await tabTo(page, group('Show snooze count').getByRole('button', { name: 'On' }));
    await page.keyboard.press('Enter');
    await tabTo(page, accountabilityOn);
    await page.keyboard.press('Enter');
    await accountabilityOn.and(page.locator('.settings-choice-btn-active')).waitFor();

    await tabTo(page, group('Content transparency').getByRole('button', { name: 'Clear' }));
    await page.keyboard.press('Enter');
    await tabTo(page, group('Veil transparency').getByRole('button', { name: 'None' }));
    await page.keyboard.press('Enter');
    await page.waitForTimeout(400);

    // The launch-at-login answer changes once it has been enabled.
    await setAnswer(page, 'plugin:autostart|is_enabled', { ok: true });
    const startupOn = group('Open Quillomore at login').getByRole('button', { name: 'On' });
    await tabTo(page, startupOn);
    await page.keyboard.press('Space');
    await startupOn.and(page.locator('.settings-choice-btn-active')).waitFor();

    expect(await commandsSince(page, from)).toEqual([
      { cmd: 'set_default_snooze_minutes', args: { value: 10 } },
      { cmd: 'set_show_snooze_count', args: { value: true } },
      { cmd: 'set_accountability_mode', args: { value: true } },
      { cmd: 'set_content_transparency', args: { value: 0.78 } },
      { cmd: 'set_veil_transparency', args: { value: 1 } },
      { cmd: 'is_running_from_bundle', args: {} },
      { cmd: 'plugin:autostart|enable', args: {} },
      { cmd: 'plugin:autostart|is_enabled', args: {} },
    ]);

    await page.keyboard.press('Escape');
    await settingsRegion(page).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Settings' }).waitFor();
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('quiet hours: a preset is saved with the rule keys, the status shows, and unsaved edits are dropped on close', async () => {
    const activeState = {
      active: true,
      active_rules: [{ end: '11:00', index: 0 }],
      rule_stati: [{ end: '11:00', index: 0, status: 'active' }],
    };
    const { page, watch } = await openPage(coreAnswers({ set_quiet_hours: { ok: activeState } }));
    await openSettingsByKeyboard(page);
    const from = await callCount(page);

    await tabTo(page, 'Morning Focus (08:00–11:00)');
    await page.keyboard.press('Enter');
    await tabTo(page, 'Save');
    await page.keyboard.press('Enter');
    await page.getByText('Suppressed until 11:00 (Rule 1)').waitFor();
    await page.locator('.quiet-hours-rule-status-badge--active').waitFor();
    expect(await page.getByRole('button', { name: 'Saved' }).isDisabled()).toBe(true);
    expect(await commandsSince(page, from)).toEqual([
      {
        cmd: 'set_quiet_hours',
        args: { rules: [{ days: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], dates: [], start: '08:00', end: '11:00' }] },
      },
    ]);

    // An edit that is never saved goes when the screen closes.
    await page.getByRole('group', { name: 'Rule 1 days' }).getByRole('button', { name: 'Sat' }).click();
    await page.getByLabel('Rule 1 from hour').selectOption('09');
    await page.getByRole('button', { name: 'Save' }).waitFor();
    await page.getByRole('button', { name: 'Done' }).click();
    await settingsRegion(page).waitFor({ state: 'detached' });
    const banner = page.locator('.quiet-hours-toolbar-banner');
    expect(await banner.textContent()).toMatch(/^Quiet hours \(Weekdays .+\) — reminders won't auto-open\. Adjust in Settings → Quiet Hours\.$/);
    await saveScreenshot(page, 'toolbar-quiet-hours-dark');

    await page.getByRole('button', { name: 'Settings' }).click();
    expect(await page.getByRole('button', { name: 'Sat' }).getAttribute('aria-pressed')).toBe('false');
    expect(await page.getByLabel('Rule 1 from hour').inputValue()).toBe('08');
    expect(await page.getByRole('button', { name: 'Saved' }).isDisabled()).toBe(true);
    expect((await commandsSince(page, from)).filter((c) => c.cmd === 'set_quiet_hours')).toHaveLength(1);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('the shortcut recorder saves a combination a second after it is pressed; Escape while recording keeps the screen', async () => {
    const { page, watch } = await openPage(coreAnswers({ set_global_shortcut: { ok: null } }));
    await openSettingsByKeyboard(page);
    const from = await callCount(page);
    const pill = page.locator('.shortcut-pill');

    await pill.click();
    expect(await pill.textContent()).toBe('Press keys...');
    await page.keyboard.press('Control+Shift+KeyJ');
    await page.keyboard.press('Escape');
    expect(await pill.textContent()).toBe('Ctrl Shift Space');
    expect(await settingsRegion(page).isVisible()).toBe(true);

    await pill.click();
    await page.keyboard.press('Control+Alt+KeyK');
    expect(await pill.textContent()).toBe('Ctrl Alt K');
    await page.getByText('Current shortcut: Ctrl Alt K').waitFor({ timeout: 3000 });
    expect(await commandsSince(page, from)).toEqual([{ cmd: 'set_global_shortcut', args: { shortcut: 'Control+Alt+K' } }]);

    await dispatchEvent(page, 'shortcut-conflict', 'CmdOrCtrl+Shift+Space');
    await page.getByText('Shortcut Ctrl Shift Space is taken. Set a new one.').waitFor();
    await pill.click();
    await page.keyboard.press('Control+KeyM');
    await saveScreenshot(page, 'settings-shortcut-recording-dark');
    await page.keyboard.press('Escape');
    await dispatchEvent(page, 'shortcut-updated', 'CmdOrCtrl+Shift+Space');
    await page.getByText('Current shortcut: Ctrl Shift Space').waitFor();
    expect(await page.locator('.shortcut-conflict-banner').count()).toBe(0);

    await setAnswer(page, 'set_global_shortcut', { err: 'global shortcut error: already taken' });
    await pill.click();
    await page.keyboard.press('F5');
    await page.keyboard.press('Enter');
    await page.getByText('Could not save shortcut').waitFor();
    expect(await pill.getAttribute('class')).toContain('recording');
    await saveScreenshot(page, 'settings-shortcut-error-dark');
    await page.keyboard.press('Escape');
    expect(await settingsRegion(page).isVisible()).toBe(true);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('the AI card saves every edit whole, tests the connection and opens the setup guide', async () => {
    const { page, watch } = await openPage(
      coreAnswers({
        set_ai_config: { ok: AI_CONFIG },
        ai_parse_reminder: { ok: { title: 'Test reminder', dueAtIso: '2030-01-01T09:05:00Z' }, delayMs: 800 },
        'plugin:opener|open_url': { ok: null },
        set_ai_toggle_shortcut: { ok: null },
      }),
    );
    await openSettingsByKeyboard(page);
    const from = await callCount(page);

    await page.getByRole('group', { name: 'AI Assistant' }).getByRole('button', { name: 'On' }).click();
    await page.getByRole('combobox', { name: 'Provider' }).selectOption('ollama');
    const note = page.locator('.ai-settings-privacy-note');
    expect(await note.textContent()).toContain('is sent to localhost over HTTP.');
    await page.getByLabel('API Key').fill('ollama');
    await page.getByRole('button', { name: 'Test connection' }).click();
    await page.getByRole('button', { name: 'Testing…' }).waitFor();
    await page.getByText('✓ Connected — parsed "Test reminder"').waitFor();
    await page.getByRole('link', { name: 'Setup guide →' }).click();

    const sent = await commandsSince(page, from);
    const configs = sent.filter((c) => c.cmd === 'set_ai_config').map((c) => c.args);
    expect(configs[0]).toEqual({ config: { ...AI_CONFIG, enabled: true } });
    expect(configs[1]).toEqual({
      config: { ...AI_CONFIG, enabled: true, baseUrl: 'http://localhost:11434/v1', model: 'llama3.2' },
    });
    expect(configs.at(-1)).toEqual({
      config: { enabled: true, baseUrl: 'http://localhost:11434/v1', apiKey: 'ollama', model: 'llama3.2', defaultEnabled: false },
    });
    expect(sent.find((c) => c.cmd === 'ai_parse_reminder')).toEqual({
      cmd: 'ai_parse_reminder',
      args: { text: 'Test reminder in 5 minutes' },
    });
    expect(sent.at(-1)).toEqual({ cmd: 'plugin:opener|open_url', args: { url: expect.stringMatching(/^https:\/\//) } });

    await page.getByRole('combobox', { name: 'Provider' }).selectOption('openai');
    expect(await note.textContent()).toContain('is sent to api.openai.com over HTTPS.');

    const aiPill = page.locator('.ai-settings-card .shortcut-pill');
    expect(await aiPill.textContent()).toBe('');
    await aiPill.click();
    await page.keyboard.press('Control+Alt+KeyI');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('.ai-settings-card .shortcut-pill')?.textContent === 'Ctrl Alt I');
    expect((await commandsSince(page, from)).filter((c) => c.cmd === 'set_ai_toggle_shortcut')).toEqual([
      { cmd: 'set_ai_toggle_shortcut', args: { shortcut: 'Control+Alt+I' } },
    ]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('the toolbar shows a running snooze and clears it', async () => {
    const until = new Date(Date.now() + 90_000).toISOString();
    const { page, watch } = await openPage(
      coreAnswers({ get_notifications_snooze_until: { ok: until }, clear_notifications_snooze: { ok: null } }),
    );
    const strip = page.locator('.notification-snooze-inline');
    await strip.waitFor();
    expect(await strip.textContent()).toMatch(/^ZzSnoozed until .+ \(~[12] min\) — reminders won't auto-open$/);
    await saveScreenshot(page, 'toolbar-snooze-dark');
    await page.getByRole('button', { name: 'Clear snooze' }).click();
    await page.getByText('Snooze cleared').waitFor();
    expect((await recordedCalls(page)).filter((c) => c.cmd === 'clear_notifications_snooze')).toEqual([
      { cmd: 'clear_notifications_snooze', args: {} },
    ]);
    await strip.waitFor({ state: 'detached', timeout: 4000 });
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it.each([
    ['dark', () => built.browser('dark')],
    ['light', () => built.browser('light')],
  ] as const)('screenshots of the settings screen in %s', async (scheme, session) => {
    const { page, watch } = await openPage(
      coreAnswers({
        get_ai_config: { ok: { ...AI_CONFIG, enabled: true, baseUrl: 'https://api.openai.com/v1', apiKey: 'sk-x', model: 'gpt-4o-mini' } },
        get_quiet_hours: {
          ok: {
            active: true,
            active_rules: [{ end: '17:00', index: 1 }],
            rule_stati: [
              { end: null, index: 0, status: 'inactive' },
              { end: '17:00', index: 1, status: 'active' },
              { end: null, index: 2, status: 'incomplete' },
            ],
            rules: [
              { dates: [], days: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], end: '11:00', start: '08:00' },
              { dates: [3], days: [], end: '17:00', start: '13:00' },
              { dates: [], days: ['Sat'], end: '', start: '09:00' },
            ],
          },
        },
      }),
      session(),
    );
    await page.getByRole('button', { name: 'Settings' }).click();
    await settingsRegion(page).waitFor();
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(scheme);
    await page.getByText('Suppressed until 17:00 (Rule 2)').waitFor();
    await page.getByText('Set both times to enable this rule.').waitFor();
    // The screen scrolls inside the panel; shoot it from the top and from the bottom.
    await saveScreenshot(page, `settings-top-${scheme}`);
    await page.locator('.quiet-hours-editor').evaluate((el) => el.scrollIntoView());
    await saveScreenshot(page, `settings-quiet-hours-${scheme}`);
    await page.locator('.ai-settings-card').evaluate((el) => el.scrollIntoView());
    await saveScreenshot(page, `settings-ai-${scheme}`);
    await page.locator('.settings-screen').evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await saveScreenshot(page, `settings-bottom-${scheme}`);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});
