import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopRuntime } from '../../bridge';
import { errorText } from '../ai/normalizeFailure';
import type { CaptureFlow } from './useCaptureFlow';

export interface Flyout {
  layoutId: string;
  title: string;
}

export type FlyoutPhase = 'source' | 'target';

export interface PersistReminderDeps {
  captureFlow: CaptureFlow;
  /** `create_timed_task` then a list reload; rejects with the command's error. */
  handleSubmit: (title: string, dueAtIso: string) => Promise<void>;
  minimizeWhenIdleQuiet: (force?: boolean) => Promise<void>;
  /** Slides the sidebar in and tucks it again a little later. */
  scheduleSidebarTuck: () => void;
}

const FLYOUT_CLEAR_MS = 2000;
const MINIMIZE_AFTER_SAVE_MS = 1200;

/** The save step shared by the manual form and the AI confirm, with the flying title it draws. */
export function usePersistReminder({
  captureFlow,
  handleSubmit,
  minimizeWhenIdleQuiet,
  scheduleSidebarTuck,
}: PersistReminderDeps) {
  const [flyout, setFlyout] = useState<Flyout | null>(null);
  const [flyoutPhase, setFlyoutPhase] = useState<FlyoutPhase>('source');
  const clearTimer = useRef<number | undefined>(undefined);
  const minimizeTimer = useRef<number | undefined>(undefined);

  useEffect(
    () => () => {
      window.clearTimeout(clearTimer.current);
      window.clearTimeout(minimizeTimer.current);
    },
    [],
  );

  const endFlyout = useCallback(() => {
    setFlyout(null);
    setFlyoutPhase('source');
  }, []);

  const clearFlyoutLater = useCallback(() => {
    window.clearTimeout(clearTimer.current);
    clearTimer.current = window.setTimeout(endFlyout, FLYOUT_CLEAR_MS);
  }, [endFlyout]);

  const deps = useRef({ captureFlow, handleSubmit, minimizeWhenIdleQuiet, scheduleSidebarTuck });
  deps.current = { captureFlow, handleSubmit, minimizeWhenIdleQuiet, scheduleSidebarTuck };

  const persistReminder = useCallback(
    async (title: string, dueAtIso: string) => {
      const { captureFlow: flow, handleSubmit: submit } = deps.current;
      if (!isDesktopRuntime()) {
        flow.setQuickError('Saving requires the Quillomore app runtime.');
        return;
      }
      setFlyout({ layoutId: `persist-fly-${Date.now()}`, title });
      setFlyoutPhase('source');
      flow.resetCaptureFlow();
      try {
        await submit(title, dueAtIso);
      } catch (failure) {
        endFlyout();
        flow.setQuickTitle(title);
        flow.setQuickError(`Could not add reminder: ${errorText(failure)}`);
        return;
      }
      setFlyoutPhase('target');
      flow.setQuickError(null);
      deps.current.scheduleSidebarTuck();
      clearFlyoutLater();
      window.clearTimeout(minimizeTimer.current);
      minimizeTimer.current = window.setTimeout(() => {
        endFlyout();
        void deps.current.minimizeWhenIdleQuiet(true).catch(() => {});
      }, MINIMIZE_AFTER_SAVE_MS);
    },
    [clearFlyoutLater, endFlyout],
  );

  return { flyout, flyoutPhase, persistReminder, clearFlyoutLater };
}

export type PersistFlow = ReturnType<typeof usePersistReminder>;
