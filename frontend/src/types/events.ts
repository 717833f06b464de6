/** Every event name the page can meet, in one place. */
export const EVENTS = {
  toggleCommandPalette: 'toggle-command-palette',
  openSettings: 'open-settings',
  dueReminder: 'due-reminder',
  overlaySurfaced: 'overlay-surfaced',
  shortcutConflict: 'shortcut-conflict',
  shortcutUpdated: 'shortcut-updated',
  notificationsSnooze: 'notifications-snooze',
  toggleAiMode: 'toggle-ai-mode',
  windowFocus: 'window-focus',
  windowBlur: 'window-blur',
  // Emitted by the core, but the page deliberately ignores them.
  appMode: 'app-mode',
  focusReason: 'focus-reason',
  hapticCue: 'haptic-cue',
} as const;

export type EventName = (typeof EVENTS)[keyof typeof EVENTS];

/** The events the page subscribes to at start-up, in subscription order. */
export const SUBSCRIBED_EVENTS: readonly EventName[] = [
  EVENTS.toggleCommandPalette,
  EVENTS.openSettings,
  EVENTS.dueReminder,
  EVENTS.overlaySurfaced,
  EVENTS.shortcutConflict,
  EVENTS.shortcutUpdated,
  EVENTS.notificationsSnooze,
  EVENTS.toggleAiMode,
  EVENTS.windowFocus,
  EVENTS.windowBlur,
];
