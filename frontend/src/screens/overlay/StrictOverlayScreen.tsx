import { AnimatePresence, motion, useAnimate } from 'framer-motion';
import { useEffect, useRef, useState } from 'react';
import { invoke, isDesktopRuntime } from '../../bridge';
import type { TaskItem } from '../../types';
import { formatMinutes } from '../capture/durationLabels';
import { formatDueLabel, formatRelativeDue } from '../sidebar/dueLabels';
import { HoldButton } from './HoldButton';
import { prefersReducedMotion } from './reducedMotion';
import { SNOOZE_CHIPS } from './snoozeMath';
import { useStrictSnooze } from './useStrictSnooze';

export interface StrictOverlayScreenProps {
  nowMs: number;
  strictItem: TaskItem;
  strictPanelKey: string;
  defaultSnoozeMinutes: number;
  showSnoozeCount: boolean;
  accountabilityMode: boolean;
  /** The global notifications-snooze status line, or null when notifications are not snoozed. */
  notificationSnoozeStatus: { text: string } | null;
  showSnoozeClearedNotice: boolean;
  clearNotificationSnoozeFromUi: () => void;
  completeFromStrict: (id: string) => Promise<void>;
  snoozeFromStrict: (id: string, minutes: number) => Promise<void>;
}

const REVEAL_AFTER_MS = 600;
const REVEAL_EASE = [0.22, 1, 0.36, 1] as const;
const SNOOZE_BAR_TITLE =
  "Global snooze is on: Quillomore won't surface reminders until it ends. Hover the menu bar icon for time remaining.";

/** The full-window card of the earliest due task: snooze it, or hold to complete it. */
export function StrictOverlayScreen({
  nowMs,
  strictItem,
  strictPanelKey,
  defaultSnoozeMinutes,
  showSnoozeCount,
  accountabilityMode,
  notificationSnoozeStatus,
  showSnoozeClearedNotice,
  clearNotificationSnoozeFromUi,
  completeFromStrict,
  snoozeFromStrict,
}: StrictOverlayScreenProps) {
  const snooze = useStrictSnooze({ strictItem, strictPanelKey, defaultSnoozeMinutes, accountabilityMode, nowMs });
  const [actionsVisible, setActionsVisible] = useState(false);
  const revealTimer = useRef<number | undefined>(undefined);
  const [cardScope, animateCard] = useAnimate();
  const [titleScope, animateTitle] = useAnimate();

  // A ref, not the effect alone: a reload of the same task must not announce it again.
  const announcedKey = useRef<string | null>(null);
  useEffect(() => {
    if (!isDesktopRuntime() || announcedKey.current === strictPanelKey) return;
    announcedKey.current = strictPanelKey;
    void invoke('overlay_ready').catch(() => {});
  }, [strictPanelKey]);

  useEffect(() => {
    window.clearTimeout(revealTimer.current);
    if (cardScope.current) void animateCard(cardScope.current, { x: 0 }, { duration: 0 });
    if (titleScope.current) void animateTitle(titleScope.current, { scale: 1, opacity: 1 }, { duration: 0 });
    if (prefersReducedMotion()) {
      setActionsVisible(true);
      return;
    }
    setActionsVisible(false);
    revealTimer.current = window.setTimeout(() => setActionsVisible(true), REVEAL_AFTER_MS);
    return () => window.clearTimeout(revealTimer.current);
  }, [strictItem, strictPanelKey, animateCard, animateTitle, cardScope, titleScope]);

  const revealNow = () => {
    if (actionsVisible) return;
    window.clearTimeout(revealTimer.current);
    setActionsVisible(true);
  };

  const count = snooze.strictSnoozeCountBefore;
  const id = strictItem.id;

  const onSnooze = () => {
    if (cardScope.current) void animateCard(cardScope.current, { x: [0, -18, 0] }, { duration: 0.3 });
    void snoozeFromStrict(id, snooze.strictSnoozeMinutesInvoke).catch(() => {});
  };

  const onComplete = () => {
    if (titleScope.current) {
      void animateTitle(titleScope.current, { scale: [1, 0.94, 1], opacity: [1, 0.92, 1] }, { duration: 0.24 });
    }
    void completeFromStrict(id).catch(() => {});
  };

  const showBar = !!notificationSnoozeStatus || showSnoozeClearedNotice;

  return (
    <main className="strict-overlay-screen" aria-label="Reminder due" onPointerMove={revealNow}>
      <div className="strict-overlay-inner">
        {showBar && (
          <div className="strict-global-snooze-bar" role="status" title={SNOOZE_BAR_TITLE}>
            {notificationSnoozeStatus ? (
              <>
                <span className="notification-snooze-glyph" aria-hidden="true">
                  Zz
                </span>
                <span className="strict-global-snooze-bar-text">{notificationSnoozeStatus.text}</span>
                <button
                  type="button"
                  className="notification-snooze-clear-icon"
                  aria-label="Clear snooze"
                  title="Clear snooze"
                  onClick={clearNotificationSnoozeFromUi}
                >
                  ×
                </button>
              </>
            ) : (
              <span className="notification-snooze-cleared notification-snooze-cleared--strip">Snooze cleared</span>
            )}
          </div>
        )}

        <AnimatePresence mode="wait">
          <motion.section
            key={id}
            className="strict-overlay-card"
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            exit={{ opacity: 0, transition: { duration: 0.22 } }}
          >
            <div ref={cardScope} className="strict-overlay-card-motion">
              <header className="strict-overlay-context" aria-label="Reminder context">
                <div className="strict-overlay-context-top">
                  <span className="strict-overlay-kicker">Current reminder</span>
                  {showSnoozeCount && count >= 1 && (
                    <span className="strict-overlay-snooze-badge">Snoozed {count}x today</span>
                  )}
                </div>
                <h1 ref={titleScope} className="strict-overlay-title">
                  {strictItem.title}
                </h1>
                <p className="strict-overlay-meta">
                  {strictItem.due_at
                    ? `${formatRelativeDue(strictItem.due_at, nowMs)} · ${formatDueLabel(strictItem.due_at)}`
                    : 'Due time unavailable'}
                </p>
              </header>

              <motion.div
                className="strict-overlay-actions"
                role="group"
                aria-label="Reminder actions"
                initial={false}
                animate={actionsVisible ? { opacity: 1, y: 0 } : { opacity: 0, y: 10 }}
                transition={{ duration: 0.28, ease: REVEAL_EASE }}
                style={{ pointerEvents: actionsVisible ? 'auto' : 'none' }}
              >
                {snooze.accountabilityNote && (
                  <p className="strict-overlay-accountability-note">{snooze.accountabilityNote}</p>
                )}
                <div className="strict-snooze-row">
                  <span className="strict-snooze-label">Snooze duration</span>
                  <button
                    type="button"
                    id="strict-snooze-toggle"
                    className="strict-snooze-more-btn"
                    aria-expanded={snooze.strictSnoozeExpanded}
                    aria-controls="strict-snooze-panel"
                    onClick={() => snooze.setStrictSnoozeExpanded(!snooze.strictSnoozeExpanded)}
                  >
                    {snooze.strictSnoozeExpanded ? 'Hide options' : 'Change'}
                  </button>
                </div>
                {snooze.strictSnoozeExpanded && (
                  <div
                    id="strict-snooze-panel"
                    className="strict-snooze-advanced"
                    role="region"
                    aria-labelledby="strict-snooze-toggle"
                  >
                    <div className="strict-snooze-chips" role="group" aria-label="Snooze options">
                      {SNOOZE_CHIPS.map((minutes) => {
                        const selected = minutes === snooze.strictSnoozeChoice;
                        return (
                          <button
                            key={minutes}
                            type="button"
                            className={
                              selected
                                ? 'qm-btn qm-btn--chip strict-snooze-chip qm-btn--selected'
                                : 'qm-btn qm-btn--chip strict-snooze-chip'
                            }
                            aria-pressed={selected}
                            onClick={() => snooze.pickSnoozeChip(minutes)}
                          >
                            {formatMinutes(minutes)}
                          </button>
                        );
                      })}
                    </div>
                  </div>
                )}
                <div className="strict-overlay-primary-actions" role="group" aria-label="Primary actions">
                  <button type="button" className="qm-btn qm-btn--grow strict-overlay-action-primary" onClick={onSnooze}>
                    {snooze.strictSnoozePrimaryLabel}
                  </button>
                  <HoldButton
                    holdMs={900}
                    className="qm-btn qm-btn--grow strict-overlay-action-secondary"
                    aria-label="Complete reminder"
                    title="Hold to complete"
                    onComplete={onComplete}
                  >
                    Complete
                  </HoldButton>
                </div>
              </motion.div>
            </div>
          </motion.section>
        </AnimatePresence>
      </div>
    </main>
  );
}
