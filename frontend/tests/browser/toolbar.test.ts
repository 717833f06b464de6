// The browser inherits the zone, so the local due time below is the same on every machine.
process.env.TZ = 'UTC';

import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { useBuiltPage } from './support/builtPage';
import { addFakeBridge, recordedCalls } from './support/fakeBridge';
import { freshInstallAnswers } from './support/freshInstall';
import { watchPage } from './support/pageWatch';
import { saveScreenshot } from './support/screenshots';

const DUE = '2030-06-03T09:00:00.000Z';

const TASK = {
  id: 'task-7',
  kind: 'Reminder',
  title: 'Renew the passport',
  note: null,
  due_at: DUE,
  acknowledged_at: null,
  escalation: { criticality: 1, stage: 'Strict', escalate_after_minutes: 0, snooze_minutes: 5 },
  created_at: '2026-01-01T00:00:00Z',
  snooze_count_today: 0,
  snooze_count_date: '2026-01-01',
};

const ANSWERS = freshInstallAnswers({
  list_tasks: { ok: [TASK] },
  update_task: { ok: TASK },
  hide_main_window: { ok: null },
});

const built = useBuiltPage(['dark', 'light']);

async function openPage(scheme: 'dark' | 'light') {
  const page = await built.browser(scheme).context.newPage();
  await page.setViewportSize({ width: 980, height: 640 });
  const watch = watchPage(page);
  await addFakeBridge(page, ANSWERS);
  await page.goto(`${built.server().url}/`);
  await page.getByRole('main', { name: 'Quillomore' }).waitFor();
  return { page, watch };
}

const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.textContent?.trim() ?? '');

/** From the sidebar's edit form into the due editor, as a user gets there. */
async function openDueEditor(page: Page) {
  await page.getByRole('button', { name: 'Change due' }).click();
  const dialog = page.getByRole('dialog', { name: 'Update due time' });
  await dialog.waitFor();
  await expect.poll(() => dialog.evaluate((el) => el === document.activeElement)).toBe(true);
  return dialog;
}

describe('toolbar and due editor in the browser', () => {
  it('minimise hides the window with no arguments', async () => {
    const { page, watch } = await openPage('dark');
    await page.getByRole('button', { name: 'Minimize' }).click();
    await expect.poll(async () => (await recordedCalls(page)).filter((c) => c.cmd === 'hide_main_window')).toEqual([
      { cmd: 'hide_main_window', args: {} },
    ]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it.each(['dark', 'light'] as const)(
    'the due editor keeps Tab inside, closes by Escape and the backdrop, and saves by id (%s)',
    async (scheme) => {
      const { page, watch } = await openPage(scheme);
      await page.getByRole('button', { name: 'Active' }).click();
      await page.getByRole('button', { name: 'Edit Renew the passport' }).click();

      const dialog = await openDueEditor(page);
      await saveScreenshot(page, `due-editor-${scheme}`);
      // Shift+Tab from the dialog's first control wraps to its last, Tab from the last back.
      await dialog.getByRole('button', { name: 'Cancel', exact: true }).focus();
      await page.keyboard.press('Shift+Tab');
      expect(await focusedText(page)).toBe('Save due time');
      await page.keyboard.press('Tab');
      expect(await focusedText(page)).toBe('Cancel');

      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await expect.poll(() => focusedText(page)).toMatch(/^Change due/);
      // Escape in the dialog leaves the sidebar's edit form open.
      expect(await page.getByRole('button', { name: 'Change due' }).isVisible()).toBe(true);

      await openDueEditor(page);
      await page.mouse.click(5, 320);
      await dialog.waitFor({ state: 'detached' });

      await openDueEditor(page);
      await dialog.click({ position: { x: 10, y: 10 } });
      expect(await dialog.isVisible()).toBe(true);
      await page.getByRole('button', { name: 'Save due time' }).click();
      await dialog.waitFor({ state: 'detached' });
      expect((await recordedCalls(page)).filter((c) => c.cmd === 'update_task')).toEqual([
        { cmd: 'update_task', args: { id: 'task-7', updates: { due_at: DUE, kind: 'Reminder' } } },
      ]);
      expect(watch.consoleErrors).toEqual([]);
      await page.close();
    },
  );
});
