/** The loads the page sends at start-up, in the order it sends them. */
export const STARTUP_ORDER = [
  'list_tasks',
  'purge_old_completed',
  'get_global_shortcut',
  'get_ai_toggle_shortcut',
  'get_background_transparency',
  'get_content_transparency',
  'get_veil_transparency',
  'get_default_snooze_minutes',
  'get_snooze_controls',
  'get_quiet_hours',
  'plugin:autostart|is_enabled',
  'get_ai_config',
  'get_notifications_snooze_until',
];

/** The core events the page subscribes to at start-up, in order. */
export const SUBSCRIBED_EVENTS = [
  'toggle-command-palette',
  'open-settings',
  'due-reminder',
  'overlay-surfaced',
  'shortcut-conflict',
  'shortcut-updated',
  'notifications-snooze',
  'toggle-ai-mode',
  'window-focus',
  'window-blur',
];
