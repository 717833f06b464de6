import { invoke } from '../../bridge';
import type { PrimaryScreen } from '../../types';
import { formatShortcut } from '../../shortcut/display';

export interface NotificationSnoozeStatus {
  text: string;
}

export interface TopToolbarProps {
  primaryScreen: PrimaryScreen;
  /** The quick-capture shortcut, in the core's text form. */
  currentShortcut: string;
  notificationSnoozeStatus: NotificationSnoozeStatus | null;
  quietHoursStatus: string | null;
  showSnoozeClearedNotice: boolean;
  clearNotificationSnoozeFromUi: () => void;
  /** The shell's settings opener, which does nothing while an AI parse runs. */
  openSettingsScreen: () => void;
  parsing: boolean;
}

const SNOOZE_TITLE =
  "Global snooze is on: Quillomore won't surface reminders until it ends. Hover the menu bar icon for details.";
const QUIET_TITLE = "Quiet hours are active — reminders won't auto-open. Adjust in Settings → Quiet Hours.";

function StatusStrip({
  notificationSnoozeStatus,
  quietHoursStatus,
  showSnoozeClearedNotice,
  clearNotificationSnoozeFromUi,
}: Pick<
  TopToolbarProps,
  'notificationSnoozeStatus' | 'quietHoursStatus' | 'showSnoozeClearedNotice' | 'clearNotificationSnoozeFromUi'
>) {
  if (notificationSnoozeStatus || showSnoozeClearedNotice) {
    return (
      <div className="notification-snooze-inline" role="status" title={SNOOZE_TITLE}>
        {showSnoozeClearedNotice ? (
          <span className="notification-snooze-cleared notification-snooze-cleared--strip">Snooze cleared</span>
        ) : (
          <>
            <span className="notification-snooze-glyph" aria-hidden="true">
              Zz
            </span>
            <span className="notification-snooze-banner-text">{notificationSnoozeStatus!.text}</span>
            <button
              type="button"
              className="notification-snooze-clear-icon"
              aria-label="Clear snooze"
              title="Clear snooze"
              onClick={clearNotificationSnoozeFromUi}
            >
              <svg viewBox="0 0 12 12" width="10" height="10" aria-hidden="true">
                <path d="M2 2l8 8M10 2l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
              </svg>
            </button>
          </>
        )}
      </div>
    );
  }
  if (quietHoursStatus) {
    return (
      <div className="quiet-hours-toolbar-banner" role="status" title={QUIET_TITLE}>
        <svg className="quiet-hours-toolbar-glyph" viewBox="0 0 16 16" width="13" height="13" aria-hidden="true">
          <path d="M10.5 1.5a6.5 6.5 0 1 0 4 11.2A5.5 5.5 0 0 1 10.5 1.5z" fill="currentColor" />
        </svg>
        <span className="quiet-hours-toolbar-text">{quietHoursStatus}</span>
      </div>
    );
  }
  return null;
}

/** The bar at the top of the centre panel: word mark, snooze or quiet-hours status, minimise and settings. */
export function TopToolbar(props: TopToolbarProps) {
  const { primaryScreen, currentShortcut, openSettingsScreen, parsing } = props;
  return (
    <header className="toolbar minimalist-toolbar top-chrome">
      <div className="toolbar-title-wrap">
        <span className="app-wordmark-text">Quillomore</span>
      </div>
      <StatusStrip {...props} />
      <div className="header-trailing">
        {primaryScreen === 'capture' && (
          <>
            <button
              type="button"
              className="qm-btn qm-btn--icon header-icon-btn"
              aria-label="Minimize"
              title="Minimize to menu bar"
              onClick={() => void invoke('hide_main_window').catch(() => {})}
            >
              <svg className="header-icon-svg" viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
                <path d="M3 8h10" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
              </svg>
            </button>
            <button
              type="button"
              className="qm-btn qm-btn--icon header-icon-btn"
              aria-label="Settings"
              title={parsing ? 'Wait for AI parsing to finish' : `Settings (Shortcut: ${formatShortcut(currentShortcut)})`}
              disabled={parsing}
              onClick={openSettingsScreen}
            >
              <svg className="header-icon-svg" viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
                <path
                  d="M8 5.6a2.4 2.4 0 1 0 0 4.8 2.4 2.4 0 0 0 0-4.8zm5.6 3.2.1-.8-.1-.8 1.5-1.2-1.4-2.5-1.8.6a5.4 5.4 0 0 0-1.4-.8L10.2 1.5H7.4l-.3 1.8c-.5.2-1 .5-1.4.8l-1.8-.6-1.4 2.5L4 7.2 3.9 8l.1.8-1.5 1.2 1.4 2.5 1.8-.6c.4.3.9.6 1.4.8l.3 1.8h2.8l.3-1.8c.5-.2 1-.5 1.4-.8l1.8.6 1.4-2.5z"
                  fill="none"
                  stroke="currentColor"
                  strokeWidth="1.1"
                  strokeLinejoin="round"
                />
              </svg>
            </button>
          </>
        )}
      </div>
    </header>
  );
}
