// The app window's usual size, where the open sidebar and the centre panel share the width.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { useBuiltPage } from './support/builtPage';
import { addFakeBridge } from './support/fakeBridge';
import { freshInstallAnswers } from './support/freshInstall';
import { watchPage, type PageWatch } from './support/pageWatch';
import { saveScreenshot } from './support/screenshots';

const TASKS = [
  {
    id: 't-1',
    kind: 'Reminder',
    title: 'Call the dentist',
    note: null,
    due_at: new Date(Date.now() + 3_600_000).toISOString(),
    acknowledged_at: null,
    escalation: { criticality: 1, stage: 'Strict', escalate_after_minutes: 0, snooze_minutes: 5 },
    created_at: new Date(Date.now() - 86_400_000).toISOString(),
    snooze_count_today: 0,
    snooze_count_date: null,
  },
];

const ANSWERS = freshInstallAnswers({
  list_tasks: { ok: TASKS },
  get_quiet_hours: {
    ok: {
      active: false,
      active_rules: [],
      rule_stati: [{ end: null, index: 0, status: 'incomplete' }],
      rules: [{ dates: [], days: ['Mon'], end: '', start: '' }],
    },
  },
  set_quiet_hours: { ok: { active: false, active_rules: [], rule_stati: [], rules: [] } },
});

const built = useBuiltPage(['dark', 'light']);

async function openPage(scheme: 'dark' | 'light'): Promise<{ page: Page; watch: PageWatch }> {
  const page = await built.browser(scheme).context.newPage();
  await page.setViewportSize({ width: 1280, height: 800 });
  const watch = watchPage(page);
  await addFakeBridge(page, ANSWERS);
  await page.goto(`${built.server().url}/`);
  await page.getByRole('main', { name: 'Quillomore' }).waitFor();
  return { page, watch };
}

async function box(locator: Locator) {
  const b = await locator.boundingBox();
  if (!b) throw new Error('not laid out');
  return b;
}

/** Waits until the sidebar and the centre panel have stopped moving. */
async function settled(page: Page) {
  await page.waitForFunction(() => document.getAnimations().length === 0);
  let last = '';
  for (;;) {
    await page.waitForTimeout(150);
    const now = await page.evaluate(() =>
      ['.persistence-sidebar', '.center-panel']
        .map((s) => JSON.stringify(document.querySelector(s)?.getBoundingClientRect()))
        .join(),
    );
    if (now === last) return;
    last = now;
  }
}

describe('layout at 1280 × 800', () => {
  it.each(['dark', 'light'] as const)('the open sidebar leaves the capture panel uncovered (%s)', async (scheme) => {
    const { page, watch } = await openPage(scheme);
    const panel = page.locator('.center-panel');
    const before = await box(panel);
    await page.getByRole('button', { name: 'Active' }).click();
    await page.getByText('NEXT UP').waitFor();
    await settled(page);
    await saveScreenshot(page, `layout-sidebar-open-${scheme}`);

    const sidebarLeft = (await box(page.locator('.persistence-sidebar'))).x;
    for (const control of [
      page.getByRole('button', { name: 'Minimize' }),
      page.getByRole('button', { name: 'Settings' }),
      page.getByRole('button', { name: 'Custom reminder time' }),
      panel,
    ]) {
      const b = await box(control);
      expect(b.x + b.width).toBeLessThanOrEqual(sidebarLeft);
    }

    // Once the list closes the panel takes its full width back.
    await page.getByRole('button', { name: 'Active' }).click();
    await settled(page);
    expect(await box(panel)).toEqual(before);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it.each(['dark', 'light'] as const)('the quiet-hours card reads whole (%s)', async (scheme) => {
    const { page, watch } = await openPage(scheme);
    await page.getByRole('button', { name: 'Settings' }).click();
    const editor = page.locator('.quiet-hours-editor');
    await editor.waitFor();
    await editor.evaluate((el) => el.scrollIntoView());
    await saveScreenshot(page, `layout-quiet-hours-rule-${scheme}`);

    // The presets' lead-in is set like the card's other text.
    await page.getByRole('button', { name: 'Remove rule' }).click();
    const label = page.getByText('Quick presets:');
    await label.waitFor();
    await saveScreenshot(page, `layout-quiet-hours-presets-${scheme}`);
    const size = (l: Locator) => l.evaluate((el) => getComputedStyle(el).fontSize);
    expect(await size(label)).toBe(await size(page.getByText('Suppress reminder popups during chosen hours.', { exact: false })));
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});
