import { useEffect, useState } from 'react';
import { usePageShown } from './usePageShown';

/**
 * Milliseconds since the epoch, refreshed once a second while the page is shown. A hidden
 * window has nobody to show the time to, and re-rendering the whole page every second there
 * is what the app would cost all day; the clock stops while hidden and catches up at once when
 * the window is shown again.
 */
export function useClock(): number {
  const [nowMs, setNowMs] = useState(() => Date.now());
  const shown = usePageShown();
  useEffect(() => {
    if (!shown) return;
    setNowMs(Date.now());
    const timer = window.setInterval(() => setNowMs(Date.now()), 1000);
    return () => window.clearInterval(timer);
  }, [shown]);
  return nowMs;
}
