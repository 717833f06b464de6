import type { AnswerTable } from './fakeBridge';

export const FRESH_AI_CONFIG = { enabled: false, baseUrl: '', apiKey: '', model: '', defaultEnabled: false };

export const NO_QUIET_HOURS = { active: false, active_rules: [], rule_stati: [], rules: [] };

/**
 * What the core answers at start-up on a fresh install with no tasks: every load the page makes
 * before it reports ready. A test passes only the answers it needs to differ or to add.
 */
export function freshInstallAnswers(overrides: AnswerTable = {}): AnswerTable {
  return {
    list_tasks: { ok: [] },
    frontend_ready: { ok: null },
    purge_old_completed: { ok: 0 },
    get_global_shortcut: { ok: 'CmdOrCtrl+Shift+Space' },
    get_ai_toggle_shortcut: { ok: '' },
    get_background_transparency: { ok: 0.38 },
    get_content_transparency: { ok: 0.38 },
    get_veil_transparency: { ok: 0.38 },
    get_default_snooze_minutes: { ok: 5 },
    get_snooze_controls: { ok: { showSnoozeCount: false, accountabilityMode: false } },
    get_quiet_hours: { ok: NO_QUIET_HOURS },
    'plugin:autostart|is_enabled': { ok: false },
    get_ai_config: { ok: FRESH_AI_CONFIG },
    get_notifications_snooze_until: { ok: null },
    'plugin:updater|check': { ok: null },
    ...overrides,
  };
}
