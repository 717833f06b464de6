const MAC_SYMBOLS: Record<string, string> = {
  Meta: '⌘',
  CmdOrCtrl: '⌘',
  Command: '⌘',
  Shift: '⇧',
  Alt: '⌥',
  Option: '⌥',
  Control: '⌃',
  Ctrl: '⌃',
  Space: 'Space',
};

const OTHER_NAMES: Record<string, string> = {
  Meta: 'Cmd',
  CmdOrCtrl: 'Ctrl',
  Command: 'Cmd',
  Shift: 'Shift',
  Alt: 'Alt',
  Option: 'Alt',
  Control: 'Ctrl',
  Ctrl: 'Ctrl',
  Space: 'Space',
};

interface NavigatorWithUaData extends Navigator {
  userAgentData?: { platform?: string };
}

/** True on macOS, judged from the browser's platform text. */
export function isMacPlatform(): boolean {
  if (typeof navigator === 'undefined') return false;
  const nav = navigator as NavigatorWithUaData;
  const platform = nav.userAgentData?.platform ?? nav.platform ?? '';
  return platform.toLowerCase().includes('mac');
}

/** "CmdOrCtrl+Shift+Space" as the keys read: "⌘ ⇧ Space" on macOS, "Ctrl Shift Space" elsewhere. */
export function formatShortcut(shortcut: string, mac: boolean = isMacPlatform()): string {
  const table = mac ? MAC_SYMBOLS : OTHER_NAMES;
  return shortcut
    .split('+')
    .map((part) => table[part] ?? part)
    .join(' ');
}

const MODIFIER_KEYS = new Set(['Meta', 'Shift', 'Control', 'Alt']);

/**
 * The shortcut text of one key press, modifiers first ("Meta+Shift+K"), or none while only
 * modifiers are held or the key has no name.
 */
export function shortcutFromKeyEvent(event: Pick<KeyboardEvent, 'key' | 'code' | 'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey'>): string | null {
  if (MODIFIER_KEYS.has(event.key)) return null;
  let name = event.code.replace('Key', '').replace('Digit', '');
  if (name.length === 1) name = name.toUpperCase();
  if (name === '') return null;
  const parts: string[] = [];
  if (event.metaKey) parts.push('Meta');
  if (event.ctrlKey) parts.push('Control');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  parts.push(name);
  return parts.join('+');
}
