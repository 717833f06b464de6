import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatShortcut, isMacPlatform, shortcutFromKeyEvent } from './display';

describe('formatShortcut', () => {
  it.each([
    ['CmdOrCtrl+Shift+Space', '⌘ ⇧ Space', 'Ctrl Shift Space'],
    ['Meta+Alt+K', '⌘ ⌥ K', 'Cmd Alt K'],
    ['Command+Option+Control+Ctrl+F5', '⌘ ⌥ ⌃ ⌃ F5', 'Cmd Alt Ctrl Ctrl F5'],
    ['Super+Slash', 'Super Slash', 'Super Slash'],
    ['', '', ''],
  ])('%j', (text, mac, other) => {
    expect(formatShortcut(text, true)).toBe(mac);
    expect(formatShortcut(text, false)).toBe(other);
  });
});

describe('isMacPlatform', () => {
  afterEach(() => vi.unstubAllGlobals());
  const stub = (nav: object) => vi.stubGlobal('navigator', nav);

  it.each([
    [{ platform: 'Linux x86_64' }, false],
    [{ platform: 'MacIntel' }, true],
    [{ userAgentData: { platform: 'macOS' }, platform: 'Linux x86_64' }, true],
    [{ userAgentData: { platform: 'Linux' }, platform: 'MacIntel' }, false],
  ])('%j', (nav, mac) => {
    stub(nav);
    expect(isMacPlatform()).toBe(mac);
  });

  it('on this Linux test machine shows the names, not the symbols', () => {
    expect(formatShortcut('CmdOrCtrl+Shift+Space')).toBe('Ctrl Shift Space');
  });
});

describe('shortcutFromKeyEvent', () => {
  const press = (key: string, code: string, mods: Partial<Record<'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey', boolean>> = {}) =>
    shortcutFromKeyEvent({ key, code, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...mods });

  it.each([
    [press('K', 'KeyK', { metaKey: true, shiftKey: true }), 'Meta+Shift+K'],
    [press('%', 'Digit5', { shiftKey: true, altKey: true, ctrlKey: true }), 'Control+Alt+Shift+5'],
    [press('ArrowUp', 'ArrowUp', { ctrlKey: true }), 'Control+ArrowUp'],
    [press('F5', 'F5'), 'F5'],
    [press(' ', 'Space', { ctrlKey: true }), 'Control+Space'],
    [press('/', 'Slash'), 'Slash'],
    [press('Enter', 'Enter'), 'Enter'],
    [press('Shift', 'ShiftLeft', { shiftKey: true }), null],
    [press('Meta', 'MetaLeft', { metaKey: true }), null],
    [press('Unidentified', ''), null],
  ])('%j', (got, want) => expect(got).toBe(want));
});
