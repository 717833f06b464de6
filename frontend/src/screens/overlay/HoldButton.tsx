import { useCallback, useEffect, useRef, useState, type ReactNode, type KeyboardEvent } from 'react';
import { prefersReducedMotion } from './reducedMotion';

export interface HoldButtonProps {
  onComplete: () => void;
  holdMs?: number;
  className?: string;
  children: ReactNode;
  'aria-label'?: string;
  title?: string;
  disabled?: boolean;
}

type HoldState = 'idle' | 'holding' | 'done';

const HINT_AFTER_MS = 150;
const DONE_RESET_MS = 500;
const isHoldKey = (key: string) => key === 'Enter' || key === ' ';

/** A button that acts only after being held down for `holdMs`; an early release does nothing. */
export function HoldButton({
  onComplete,
  holdMs = 800,
  className,
  children,
  'aria-label': ariaLabel,
  title,
  disabled,
}: HoldButtonProps) {
  const [state, setState] = useState<HoldState>('idle');
  const [progress, setProgress] = useState(0);
  const [hint, setHint] = useState(false);
  const stateRef = useRef<HoldState>('idle');
  const frame = useRef<number | undefined>(undefined);
  const hintTimer = useRef<number | undefined>(undefined);
  const doneTimer = useRef<number | undefined>(undefined);
  const onCompleteRef = useRef(onComplete);
  onCompleteRef.current = onComplete;

  const enter = (next: HoldState) => {
    stateRef.current = next;
    setState(next);
  };

  const stopLoop = () => {
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    frame.current = undefined;
    window.clearTimeout(hintTimer.current);
    setHint(false);
  };

  useEffect(
    () => () => {
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
      window.clearTimeout(hintTimer.current);
      window.clearTimeout(doneTimer.current);
    },
    [],
  );

  const start = useCallback(() => {
    if (disabled || stateRef.current === 'done') return;
    if (prefersReducedMotion()) {
      onCompleteRef.current();
      return;
    }
    stopLoop();
    enter('holding');
    setProgress(0);
    const startedAt = performance.now();
    hintTimer.current = window.setTimeout(() => setHint(true), HINT_AFTER_MS);
    const tick = () => {
      const p = Math.min((performance.now() - startedAt) / holdMs, 1);
      setProgress(p);
      if (p < 1) {
        frame.current = requestAnimationFrame(tick);
        return;
      }
      stopLoop();
      enter('done');
      onCompleteRef.current();
      doneTimer.current = window.setTimeout(() => {
        enter('idle');
        setProgress(0);
      }, DONE_RESET_MS);
    };
    frame.current = requestAnimationFrame(tick);
  }, [disabled, holdMs]);

  const release = useCallback(() => {
    if (stateRef.current !== 'holding') return;
    stopLoop();
    enter('idle');
    setProgress(0);
  }, []);

  const onKeyDown = (e: KeyboardEvent) => {
    if (!isHoldKey(e.key)) return;
    e.preventDefault();
    // A held key repeats its key-down; the hold that the first one started goes on.
    if (e.repeat) return;
    start();
  };

  const onKeyUp = (e: KeyboardEvent) => {
    if (!isHoldKey(e.key)) return;
    e.preventDefault();
    release();
  };

  const classes = ['hold-btn', className, state === 'holding' && 'hold-btn--holding', state === 'done' && 'hold-btn--done']
    .filter(Boolean)
    .join(' ');

  return (
    <button
      type="button"
      className={classes}
      aria-label={ariaLabel}
      title={title}
      disabled={disabled}
      onMouseDown={start}
      onMouseUp={release}
      onMouseLeave={release}
      onTouchStart={start}
      onTouchEnd={release}
      onTouchCancel={release}
      onKeyDown={onKeyDown}
      onKeyUp={onKeyUp}
      onContextMenu={(e) => e.preventDefault()}
    >
      {state !== 'idle' && <span className="hold-btn__fill" style={{ width: `${progress * 100}%` }} />}
      <span className="hold-btn__content">{children}</span>
      {hint && <span className="hold-btn__hint">hold</span>}
    </button>
  );
}
