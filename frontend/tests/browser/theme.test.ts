import { describe, expect, it } from 'vitest';
import { useBuiltPage } from './support/builtPage';
import { watchPage } from './support/pageWatch';

const built = useBuiltPage();

// [token, light value, dark value] as the style sheet declares them.
const TOKENS: Array<[string, string, string]> = [
  ['--qm-base', '#f5f6fa', '#0b1124'],
  ['--qm-surface', 'rgba(255, 255, 255, 0.92)', 'rgba(24, 36, 66, 0.88)'],
  ['--qm-input', 'rgba(255, 255, 255, 0.94)', 'rgba(20, 30, 56, 0.94)'],
  ['--qm-radiant-opacity', '0.08', '0.17'],
  ['--qm-veil-tint-alpha', '0.12', '0.58'],
  ['--qm-veil-sheen-opacity', '0.04', '0.16'],
  ['--qm-blur', '24px', '24px'],
  ['--qm-surface-nested', 'rgba(255, 255, 255, 0.78)', 'rgba(24, 36, 66, 0.72)'],
  ['--qm-border-frost', 'rgba(26, 31, 54, 0.12)', '#c4dbff33'],
  ['--qm-input-border', 'rgba(26, 31, 54, 0.18)', 'rgba(26, 31, 54, 0.18)'],
  ['--qm-accent', '#1a6ff5', '#2a85ff'],
  ['--qm-text-muted', 'rgba(26, 31, 54, 0.64)', 'rgba(246, 248, 255, 0.6)'],
  ['--qm-text-secondary', 'rgba(26, 31, 54, 0.65)', 'rgba(246, 248, 255, 0.65)'],
  ['--qm-choice-on-from', 'rgba(26, 111, 245, 0.88)', 'rgba(74, 128, 232, 0.88)'],
  ['--qm-choice-on-to', 'rgba(20, 80, 200, 0.92)', 'rgba(38, 78, 198, 0.92)'],
  ['--qm-choice-on-border', 'rgba(255, 255, 255, 0.88)', 'rgba(230, 240, 255, 0.88)'],
  ['--qm-choice-on-ring', 'rgba(26, 111, 245, 0.35)', 'rgba(92, 150, 255, 0.55)'],
  ['--qm-overlay-blur', '28px', '28px'],
  ['--qm-overlay-center-alpha', '0.04', '0.08'],
  ['--qm-overlay-corner-alpha', '0.18', '0.66'],
  ['--qm-overlay-frame-alpha', '0.12', '0.48'],
  ['--qm-overlay-right-clear-alpha', '0.06', '0.2'],
  ['--qm-sidebar-fade-max', 'min(360px, 48vw)', 'min(360px, 48vw)'],
  ['--qm-space-1', '0.36rem', '0.36rem'],
  ['--qm-space-2', '0.58rem', '0.58rem'],
  ['--qm-space-3', '0.94rem', '0.94rem'],
  ['--qm-space-4', '1.52rem', '1.52rem'],
];

// Gradients: only their presence is checked.
const PRESENT = ['--qm-veil-radiant', '--qm-veil-depth', '--qm-veil', '--qm-overlay-dimmer'];

describe('the style sheet', () => {
  it.each(['light', 'dark'] as const)('declares the design tokens with their %s values', async (scheme) => {
    const page = await built.browser().context.newPage();
    const watch = watchPage(page);
    await page.emulateMedia({ colorScheme: scheme });
    await page.goto(`${built.server().url}/`);
    await page.locator('.ambient-screen').waitFor();
    const names = [...TOKENS.map(([name]) => name), ...PRESENT];
    const expected = TOKENS.map(([, light, dark]) => (scheme === 'dark' ? dark : light));
    // The build's minifier respells values (hex for rgba, no leading zeros), so both sides are
    // compared as the browser reads them: colours through a probe element, the rest without spacing.
    const [values, wanted] = await page.evaluate(
      ([list, want]) => {
        document.documentElement.removeAttribute('style');
        const probe = document.createElement('div');
        document.body.appendChild(probe);
        const normal = (v: string) => {
          if (/^(#|rgb)/.test(v)) {
            probe.style.color = '';
            probe.style.color = v;
            return getComputedStyle(probe).color;
          }
          return v.replace(/\s+/g, '').replace(/(^|[^\d])0\./g, '$1.');
        };
        const read = list.map((name) =>
          normal(getComputedStyle(document.documentElement).getPropertyValue(name).trim()),
        );
        const asked = want.map(normal);
        probe.remove();
        return [read, asked];
      },
      [names, expected] as const,
    );
    expect(TOKENS.length + PRESENT.length).toBe(31);
    TOKENS.forEach(([name], i) => expect(values[i], name).toBe(wanted[i]));
    PRESENT.forEach((name, i) => expect(values[TOKENS.length + i], name).not.toBe(''));
    const rootText = await page.evaluate(() => getComputedStyle(document.documentElement).color);
    expect(rootText).toBe(scheme === 'dark' ? 'rgb(246, 248, 255)' : 'rgb(26, 31, 54)');
    expect(watch.consoleErrors).toEqual([]);
    await page.close();
  });
});
