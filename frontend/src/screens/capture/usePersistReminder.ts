import { useCallback, useEffect, useRef } from 'react';
import { isDesktopRuntime } from '../../bridge';
import type { Flyout, FlyoutPhase } from '../../app/useFlyout';
import { errorText } from '../ai/normalizeFailure';
import type { CaptureFlow } from './useCaptureFlow';

export type { Flyout, FlyoutPhase } from '../../app/useFlyout';

export interface PersistReminderDeps {
  captureFlow: CaptureFlow;
  /** `create_timed_task` then a list reload; rejects with the command's error. */
  handleSubmit: (title: string, dueAtIso: string) => Promise<void>;
  minimizeWhenIdleQuiet: (force?: boolean) => Promise<void>;
  /** Slides the sidebar in and tucks it again a little later. */
  scheduleSidebarTuck: () => void;
  /** The shell's flying title, which the sidebar draws as well. */
  setFlyout: (flyout: Flyout | null) => void;
  setFlyoutPhase: (phase: FlyoutPhase) => void;
  clearFlyoutLater: () => void;
}

const MINIMIZE_AFTER_SAVE_MS = 1200;

/** The save step shared by the manual form and the AI confirm, with the flying title it draws. */
export function usePersistReminder({
  captureFlow,
  handleSubmit,
  minimizeWhenIdleQuiet,
  scheduleSidebarTuck,
  setFlyout,
  setFlyoutPhase,
  clearFlyoutLater,
}: PersistReminderDeps) {
  const minimizeTimer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(minimizeTimer.current), []);

  const deps = useRef({ captureFlow, handleSubmit, minimizeWhenIdleQuiet, scheduleSidebarTuck, setFlyout, setFlyoutPhase, clearFlyoutLater });
  deps.current = { captureFlow, handleSubmit, minimizeWhenIdleQuiet, scheduleSidebarTuck, setFlyout, setFlyoutPhase, clearFlyoutLater };

  const endFlyout = useCallback(() => {
    deps.current.setFlyout(null);
    deps.current.setFlyoutPhase('source');
  }, []);

  const persistReminder = useCallback(
    async (title: string, dueAtIso: string) => {
      const { captureFlow: flow, handleSubmit: submit } = deps.current;
      if (!isDesktopRuntime()) {
        flow.setQuickError('Saving requires the Quillomore app runtime.');
        return;
      }
      deps.current.setFlyout({ layoutId: `persist-fly-${Date.now()}`, title });
      deps.current.setFlyoutPhase('source');
      flow.resetCaptureFlow();
      try {
        await submit(title, dueAtIso);
      } catch (failure) {
        endFlyout();
        flow.setQuickTitle(title);
        flow.setQuickError(`Could not add reminder: ${errorText(failure)}`);
        return;
      }
      deps.current.setFlyoutPhase('target');
      flow.setQuickError(null);
      deps.current.scheduleSidebarTuck();
      deps.current.clearFlyoutLater();
      window.clearTimeout(minimizeTimer.current);
      minimizeTimer.current = window.setTimeout(() => {
        endFlyout();
        void deps.current.minimizeWhenIdleQuiet(true).catch(() => {});
      }, MINIMIZE_AFTER_SAVE_MS);
    },
    [endFlyout],
  );

  return persistReminder;
}
