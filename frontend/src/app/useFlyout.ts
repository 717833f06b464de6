import { useCallback, useEffect, useRef, useState } from 'react';

export interface Flyout {
  layoutId: string;
  title: string;
}

export type FlyoutPhase = 'source' | 'target';

export const FLYOUT_CLEAR_MS = 2000;

/** The just-saved title that flies from the capture panel into the sidebar. */
export function useFlyout() {
  const [flyout, setFlyout] = useState<Flyout | null>(null);
  const [flyoutPhase, setFlyoutPhase] = useState<FlyoutPhase>('source');
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  const clearFlyoutLater = useCallback(() => {
    if (timerRef.current) clearTimeout(timerRef.current);
    timerRef.current = setTimeout(() => {
      timerRef.current = null;
      setFlyout(null);
      setFlyoutPhase('source');
    }, FLYOUT_CLEAR_MS);
  }, []);

  useEffect(
    () => () => {
      if (timerRef.current) clearTimeout(timerRef.current);
    },
    [],
  );

  return { flyout, setFlyout, flyoutPhase, setFlyoutPhase, clearFlyoutLater };
}
