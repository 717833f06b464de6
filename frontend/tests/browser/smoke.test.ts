import { describe, expect, it } from 'vitest';
import { useBuiltPage } from './support/builtPage';
import { addFakeBridge, recordedCalls } from './support/fakeBridge';
import { watchPage } from './support/pageWatch';
import { saveScreenshot } from './support/screenshots';

const built = useBuiltPage();

describe('the built page', () => {
  it('in a plain browser renders the ambient screen and fetches only its own assets', async () => {
    const page = await built.browser().context.newPage();
    const watch = watchPage(page);
    await page.goto(`${built.server().url}/`);
    await page.getByRole('main', { name: 'Quillomore' }).waitFor();

    expect(await page.evaluate(() => '__quillomore' in window)).toBe(false);
    const rootChain = await page.evaluate(() =>
      [document.documentElement, document.body, document.getElementById('root')!].map((el) => {
        const style = getComputedStyle(el);
        return [style.backgroundColor, style.userSelect, style.margin];
      }),
    );
    expect(rootChain).toEqual(Array(3).fill(['rgba(0, 0, 0, 0)', 'none', '0px']));
    const foreign = watch.requests.filter((url) => !url.startsWith(built.server().url));
    expect(foreign).toEqual([]);
    const paths = watch.requests.map((url) => new URL(url).pathname);
    expect(paths.filter((p) => !/^\/(|assets\/index-[\w-]+\.(js|css)|favicon\.png)$/.test(p))).toEqual([]);
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });

  it('inside a fake desktop runtime renders without console errors', async () => {
    const page = await built.browser().context.newPage();
    const watch = watchPage(page);
    await addFakeBridge(page, { list_tasks: { ok: [] }, 'plugin:updater|check': { ok: null } });
    await page.goto(`${built.server().url}/`);
    await page.getByRole('main', { name: 'Quillomore' }).waitFor();

    expect(Array.isArray(await recordedCalls(page))).toBe(true);
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    await saveScreenshot(page, 'ambient-dark');
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});
