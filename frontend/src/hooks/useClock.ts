import { useEffect, useState } from 'react';

/**
 * Milliseconds since the epoch, refreshed once a second while the page is shown. A hidden
 * window has nobody to show the time to, and re-rendering the whole page every second there
 * is what the app would cost all day; the clock stops while hidden and catches up at once when
 * the window is shown again.
 */
export function useClock(): number {
  const [nowMs, setNowMs] = useState(() => Date.now());
  useEffect(() => {
    let timer: number | undefined;
    const stop = () => {
      if (timer !== undefined) window.clearInterval(timer);
      timer = undefined;
    };
    const follow = () => {
      stop();
      if (document.hidden) return;
      setNowMs(Date.now());
      timer = window.setInterval(() => setNowMs(Date.now()), 1000);
    };
    follow();
    document.addEventListener('visibilitychange', follow);
    return () => {
      document.removeEventListener('visibilitychange', follow);
      stop();
    };
  }, []);
  return nowMs;
}
