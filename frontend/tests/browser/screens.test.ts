// The browser inherits the zone, so that the texts below are the same on every machine.
process.env.TZ = 'UTC';

import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { useBuiltPage } from './support/builtPage';
import { addFakeBridge, recordedCalls, type AnswerTable } from './support/fakeBridge';
import { FRESH_AI_CONFIG, freshInstallAnswers } from './support/freshInstall';
import { watchPage, type PageWatch } from './support/pageWatch';
import { saveScreenshot } from './support/screenshots';

// Monday 1 June 2026, 10:00 UTC; the page runs in UTC.
const NOW = Date.UTC(2026, 5, 1, 10, 0, 0);
const iso = (offsetMs: number) => new Date(NOW + offsetMs).toISOString();
const MIN = 60_000;

function task(id: string, title: string, fields: Record<string, unknown> = {}) {
  return {
    id,
    kind: 'Reminder',
    title,
    note: null,
    due_at: null,
    acknowledged_at: null,
    escalation: { criticality: 1, stage: 'Strict', escalate_after_minutes: 0, snooze_minutes: 5 },
    created_at: iso(-86_400_000),
    snooze_count_today: 0,
    snooze_count_date: '2026-06-01',
    ...fields,
  };
}

const OPEN_TASKS = [
  task('t-dentist', 'Call the dentist', { due_at: iso(40 * MIN) }),
  task('t-report', 'Send the report', { due_at: iso(3 * 60 * MIN) }),
  task('t-plants', 'Water the plants', { due_at: iso(26 * 60 * MIN) }),
  task('t-idea', 'Gift idea for Sam', { kind: 'Note' }),
  task('t-done', 'Buy milk', { due_at: iso(-60 * MIN), acknowledged_at: iso(-30 * MIN) }),
  task('t-done-2', 'Pay rent', { due_at: iso(-3 * 86_400_000), acknowledged_at: iso(-2 * 86_400_000) }),
];

// Everything the page loads at start-up, answered as a fresh install would, with
// accountability on and a global snooze running, so the overlay shows both.
const QUIET = freshInstallAnswers({
  get_default_snooze_minutes: { ok: 15 },
  get_snooze_controls: { ok: { showSnoozeCount: true, accountabilityMode: true } },
  get_ai_config: { ok: { ...FRESH_AI_CONFIG, enabled: true, baseUrl: 'https://ai.example', model: 'm1' } },
  get_notifications_snooze_until: { ok: iso(30 * MIN) },
  create_timed_task: { ok: task('new', 'x') },
  minimize_when_idle: { err: 'Cannot minimize: a reminder is already due.' },
  update_task: { ok: task('u', 'x') },
  delete_task: { ok: null },
  complete_task: { ok: task('c', 'x') },
  snooze_task: { ok: task('s', 'x') },
  overlay_ready: { ok: null },
  write_clipboard: { ok: null },
  read_clipboard: { ok: null },
});

const built = useBuiltPage(['dark', 'light']);

async function openPage(answers: AnswerTable, scheme: 'dark' | 'light' = 'dark'): Promise<{ page: Page; watch: PageWatch }> {
  const page = await built.browser(scheme).context.newPage();
  await page.setViewportSize({ width: 1100, height: 720 });
  const watch = watchPage(page);
  await page.clock.install({ time: NOW - 5_000 });
  await addFakeBridge(page, { ...QUIET, ...answers });
  await page.goto(`${built.server().url}/`);
  await page.getByRole('main').waitFor();
  // From here on time moves only when a test lets it.
  await page.clock.pauseAt(NOW);
  return { page, watch };
}

/** The arguments of every call of one command, in order. */
async function commands(page: Page, name: string) {
  return (await recordedCalls(page)).filter((c) => c.cmd === name).map((c) => c.args);
}

/** The commands sent from now on, without the event plumbing. */
async function commandsFrom(page: Page) {
  const start = (await recordedCalls(page)).length;
  return async () =>
    (await recordedCalls(page))
      .slice(start)
      .map((c) => c.cmd)
      .filter((cmd) => !cmd.startsWith('plugin:event|'));
}

/**
 * Lets the page's own timers run, then ends the browser-driven animations, which
 * do not follow the page's paused clock, so a screenshot shows the finished
 * screen. Endless ones, like the loading bars, are left running.
 */
async function settle(page: Page, ms = 1000) {
  await page.clock.runFor(ms);
  await page.evaluate(() => {
    for (const a of document.getAnimations()) {
      if (a.effect?.getComputedTiming().endTime !== Infinity) a.finish();
    }
  });
}

async function shot(page: Page, name: string) {
  await settle(page, 0);
  await saveScreenshot(page, name);
}

const titleInput = (page: Page) => page.getByRole('textbox', { name: 'Reminder title' });

describe('capture panel', () => {
  it('types a title, picks "15 min" with the arrow keys and saves with Enter', async () => {
    const { page, watch } = await openPage({ list_tasks: { ok: [] } });
    await titleInput(page).waitFor();
    await titleInput(page).focus();
    await page.keyboard.type('Stretch your legs');
    await page.keyboard.press('ArrowLeft');
    await page.getByText('Until 10:15 AM').waitFor();
    await shot(page, `capture-dark`);
    await page.keyboard.press('Enter');
    await page.clock.runFor(100);
    expect(await commands(page, 'create_timed_task')).toEqual([{ title: 'Stretch your legs', dueAtIso: iso(15 * MIN) }]);
    expect(await titleInput(page).inputValue()).toBe('');
    await page.clock.runFor(1300);
    expect(await commands(page, 'minimize_when_idle')).toEqual([{ force: true }]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('a blank title shows the required line; a failed save shows the core text and keeps the title', async () => {
    const { page, watch } = await openPage({ list_tasks: { ok: [] }, create_timed_task: { err: 'repository error: disk full' } });
    await titleInput(page).focus();
    await page.keyboard.press('Enter');
    await page.getByText('Reminder title is required.').waitFor();
    await page.keyboard.type('Pay rent');
    await page.keyboard.press('Enter');
    await page.getByText('Could not add reminder: repository error: disk full').waitFor();
    expect(await titleInput(page).inputValue()).toBe('Pay rent');
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it.each(['dark', 'light'] as const)('custom time editor (%s)', async (scheme) => {
    const { page, watch } = await openPage({ list_tasks: { ok: [] } }, scheme);
    await titleInput(page).focus();
    await page.keyboard.type('Dinner with Ana');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowRight');
    await page.getByRole('group', { name: 'Choose day' }).waitFor();
    await page.clock.runFor(600);
    await shot(page, `capture-custom-${scheme}`);
    await page.getByRole('combobox', { name: 'Hour' }).selectOption('19');
    await page.getByRole('combobox', { name: 'Min' }).selectOption('30');
    await titleInput(page).focus();
    await page.keyboard.press('Enter');
    await page.clock.runFor(100);
    expect(await commands(page, 'create_timed_task')).toEqual([
      { title: 'Dinner with Ana', dueAtIso: '2026-06-01T19:30:00.000Z' },
    ]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});

describe('AI capture', () => {
  it.each(['dark', 'light'] as const)('parses on Enter, shows the preview and confirms with Enter (%s)', async (scheme) => {
    const { page, watch } = await openPage(
      {
        list_tasks: { ok: [] },
        ai_parse_reminder: { ok: { title: 'Call mum', dueAtIso: iso(2 * 60 * MIN) }, delayMs: 1500 },
      },
      scheme,
    );
    await titleInput(page).focus();
    await page.keyboard.press('Tab');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Turn AI on');
    await page.keyboard.press('Space');
    await page.getByRole('switch', { name: 'Turn AI off' }).waitFor();
    await titleInput(page).focus();
    await page.keyboard.type('call mum in two hours');
    await page.keyboard.press('Enter');
    await page.getByText('Parsing reminder…').waitFor();
    await page.clock.runFor(100);
    expect(await titleInput(page).isDisabled()).toBe(true);
    await shot(page, `ai-loading-${scheme}`);
    await page.clock.runFor(1600);
    await page.getByText('AI parsed your reminder').waitFor();
    await page.clock.runFor(400);
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Confirm');
    expect(await page.locator('.ai-preview-due-duration').textContent()).toBe('2h');
    await shot(page, `ai-preview-${scheme}`);
    await page.keyboard.press('Enter');
    await page.clock.runFor(100);
    expect(await commands(page, 'ai_parse_reminder')).toEqual([{ text: 'call mum in two hours' }]);
    expect(await commands(page, 'create_timed_task')).toEqual([{ title: 'Call mum', dueAtIso: iso(2 * 60 * MIN) }]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('a failure shows the cause alone and copies the diagnostic', async () => {
    const { page, watch } = await openPage({
      list_tasks: { ok: [] },
      ai_parse_reminder: {
        err: { message: 'error invoking ai_parse_reminder: Error: The AI model is unavailable', diagnostic: 'HTTP 404: no model m1' },
      },
    });
    await page.getByRole('switch', { name: 'Turn AI on' }).click();
    await titleInput(page).focus();
    await page.keyboard.type('tea at 4');
    await page.keyboard.press('Enter');
    await page.clock.runFor(200);
    await page.getByRole('button', { name: 'Copy error' }).waitFor();
    expect(await page.locator('.quick-error').textContent()).toBe('The AI model is unavailableCopy error');
    await page.getByRole('button', { name: 'Copy error' }).click();
    await page.getByRole('button', { name: '✓ Copied' }).waitFor();
    expect(await commands(page, 'write_clipboard')).toEqual([{ text: 'HTTP 404: no model m1' }]);
    await page.clock.runFor(1600);
    await page.getByRole('button', { name: 'Copy error' }).waitFor();
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});

describe('task sidebar', () => {
  it.each(['dark', 'light'] as const)('edits a title and deletes a task from the keyboard (%s)', async (scheme) => {
    const { page, watch } = await openPage({ list_tasks: { ok: OPEN_TASKS } }, scheme);
    await page.getByRole('button', { name: 'Active' }).click();
    await page.getByText('NEXT UP').waitFor();
    await page.clock.runFor(1500);
    await shot(page, `sidebar-active-${scheme}`);

    await page.getByRole('button', { name: 'Edit Gift idea for Sam' }).focus();
    await page.keyboard.press('Enter');
    const field = page.locator('.persistence-sidebar-edit-input');
    await expect.poll(() => field.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.press('End');
    await page.keyboard.type(' (books)');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Enter');
    expect(await field.isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Save' }).focus();
    await page.keyboard.press('Enter');
    await page.clock.runFor(100);
    expect(await commands(page, 'update_task')).toEqual([
      { id: 't-idea', updates: { title: 'Gift idea for Sam (books)' } },
    ]);

    const row = page.locator('.persistence-sidebar-list > li').first();
    await row.getByRole('button', { name: 'Delete reminder' }).focus();
    await page.keyboard.press('Enter');
    await row.getByRole('button', { name: 'Delete', exact: true }).focus();
    await page.keyboard.press('Enter');
    await page.clock.runFor(100);
    expect(await commands(page, 'delete_task')).toEqual([{ id: 't-dentist' }]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('"Change due" opens the due editor; its save sends the instant and the Reminder kind', async () => {
    const { page, watch } = await openPage({ list_tasks: { ok: OPEN_TASKS } });
    await page.getByRole('button', { name: 'Active' }).click();
    // The sidebar slides in on a spring that runs on the page's clock.
    await settle(page, 1500);
    await page.getByRole('button', { name: 'Edit Gift idea for Sam' }).click();
    await page.getByRole('button', { name: /^Change due/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Update due time' });
    await dialog.waitFor();
    await settle(page, 500);
    await dialog.getByRole('button', { name: 'Set due' }).click();
    await dialog.getByRole('combobox', { name: 'Hour' }).selectOption('18');
    await dialog.getByRole('combobox', { name: 'Min' }).selectOption('45');
    await dialog.getByRole('button', { name: 'Save due time' }).click();
    await page.clock.runFor(100);
    expect(await commands(page, 'update_task')).toEqual([
      { id: 't-idea', updates: { due_at: '2026-06-01T18:45:00.000Z', kind: 'Reminder' } },
    ]);
    // Its fade-out ends on the browser's clock, its removal on the page's: step both until it is gone.
    await expect
      .poll(async () => {
        await settle(page, 100);
        return dialog.count();
      })
      .toBe(0);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it.each(['dark', 'light'] as const)('groups the completed list (%s)', async (scheme) => {
    const { page, watch } = await openPage({ list_tasks: { ok: OPEN_TASKS }, clear_completed_tasks_range: { ok: 1 } }, scheme);
    await page.getByRole('button', { name: /^Completed/ }).click();
    await page.getByText('1 completed today 🔥').waitFor();
    await page.clock.runFor(1500);
    await shot(page, `sidebar-completed-${scheme}`);
    await page.getByRole('button', { name: 'Clear Past', exact: true }).click();
    await page.clock.runFor(100);
    expect(await commands(page, 'clear_completed_tasks_range')).toEqual([
      { afterIso: null, beforeIso: '2026-06-01T00:00:00.000Z' },
    ]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});

describe('strict overlay', () => {
  const due = [task('t-due', 'Take the medicine', { due_at: iso(-2 * MIN), snooze_count_today: 1 })];

  it.each(['dark', 'light'] as const)('snoozes by a chosen chip from the keyboard (%s)', async (scheme) => {
    const { page, watch } = await openPage({ list_tasks: { ok: due } }, scheme);
    await page.getByRole('heading', { name: 'Take the medicine' }).waitFor();
    await page.clock.runFor(700);
    expect(await page.getByRole('button', { name: 'Snooze 7 min' }).isVisible()).toBe(true);
    await page.getByText('Snoozed 1x today, accountability mode is shortening your snooze time.').waitFor();
    await shot(page, `overlay-${scheme}`);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Change' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: '10 min' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Snooze 10 min' }).focus();
    const sent = await commandsFrom(page);
    await page.keyboard.press('Enter');
    await page.clock.runFor(400);
    expect(await commands(page, 'overlay_ready')).toEqual([{}]);
    expect(await sent()).toEqual(['snooze_task', 'list_tasks', 'minimize_when_idle']);
    expect(await commands(page, 'snooze_task')).toEqual([{ id: 't-due', minutes: 10 }]);
    expect(await commands(page, 'minimize_when_idle')).toEqual([{ force: false }]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('completes only after a full hold: 850 of 900 ms does nothing, auto-repeat keeps the hold', async () => {
    const { page, watch } = await openPage({ list_tasks: { ok: due } });
    const hold = page.getByRole('button', { name: 'Complete reminder' });
    await hold.waitFor();
    await page.clock.runFor(700);

    await hold.focus();
    await page.keyboard.down('Enter');
    await page.clock.runFor(850);
    await page.keyboard.up('Enter');
    await page.clock.runFor(500);
    expect(await commands(page, 'complete_task')).toEqual([]);
    expect(await page.locator('.hold-btn__fill').count()).toBe(0);

    await page.keyboard.press('Escape');
    await page.clock.runFor(200);
    expect(await commands(page, 'complete_task')).toEqual([]);

    // A held key sends repeated key-downs; the hold runs on from the first one.
    await page.keyboard.down('Enter');
    for (let i = 0; i < 5; i += 1) {
      await page.clock.runFor(200);
      await page.keyboard.down('Enter');
    }
    await page.clock.runFor(100);
    await page.keyboard.up('Enter');
    expect(await commands(page, 'complete_task')).toEqual([{ id: 't-due' }]);

    const box = (await hold.boundingBox())!;
    await page.clock.runFor(600);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.clock.runFor(1000);
    await page.mouse.up();
    expect(await commands(page, 'complete_task')).toHaveLength(2);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('with reduced motion the actions show at once and one press completes', async () => {
    const { page, watch } = await openPage({ list_tasks: { ok: due } });
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.reload();
    await page.getByRole('heading', { name: 'Take the medicine' }).waitFor();
    const actions = page.getByRole('group', { name: 'Reminder actions' });
    expect(await actions.evaluate((el) => getComputedStyle(el).pointerEvents)).toBe('auto');
    await page.getByRole('button', { name: 'Complete reminder' }).focus();
    await page.keyboard.press('Enter');
    expect(await commands(page, 'complete_task')).toEqual([{ id: 't-due' }]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});
