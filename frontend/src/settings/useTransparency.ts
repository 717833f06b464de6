import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke, isDesktopRuntime } from '../bridge';
import {
  clamp,
  CONTENT_MAX,
  CONTENT_MIN,
  INITIAL_TRANSPARENCY,
  TRANSPARENCY_SAVE_DELAY_MS,
  VEIL_MAX,
  VEIL_MIN,
} from './transparencyBounds';

/**
 * One transparency value that applies at once and is saved once the user
 * stops changing it. A value read from the core is applied without a save,
 * so neither the initial value nor a load's fallback can overwrite what the
 * core has stored; and it yields to a change the user already made.
 */
function useDebouncedSetting(cmd: string, min: number, max: number) {
  const [value, setValue] = useState(INITIAL_TRANSPARENCY);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  // Each change gets a number; an answer is applied only while no later change has come.
  const changeRef = useRef(0);

  const set = useCallback(
    (next: number) => {
      setValue(next);
      const change = ++changeRef.current;
      if (timerRef.current) clearTimeout(timerRef.current);
      timerRef.current = setTimeout(() => {
        timerRef.current = null;
        if (!isDesktopRuntime()) return;
        invoke<number>(cmd, { value: clamp(next, min, max) }).then(
          (stored) => {
            if (changeRef.current === change && typeof stored === 'number') setValue(stored);
          },
          () => {
            // The value on screen stays in effect until the next launch reloads the stored one.
          },
        );
      }, TRANSPARENCY_SAVE_DELAY_MS);
    },
    [cmd, min, max],
  );

  const applyStored = useCallback((stored: number) => {
    if (changeRef.current === 0) setValue(stored);
  }, []);

  useEffect(
    () => () => {
      if (timerRef.current) clearTimeout(timerRef.current);
    },
    [],
  );

  return [value, set, applyStored] as const;
}

/** Content and veil transparency; the shell writes them into the style sheet's tokens. */
export function useTransparency() {
  const [contentTransparency, setContentTransparency, applyStoredContentTransparency] = useDebouncedSetting(
    'set_content_transparency',
    CONTENT_MIN,
    CONTENT_MAX,
  );
  const [veilTransparency, setVeilTransparency, applyStoredVeilTransparency] = useDebouncedSetting(
    'set_veil_transparency',
    VEIL_MIN,
    VEIL_MAX,
  );
  return {
    contentTransparency,
    setContentTransparency,
    veilTransparency,
    setVeilTransparency,
    /** For the start-up load: shows the stored value without saving it back. */
    applyStoredContentTransparency,
    applyStoredVeilTransparency,
  };
}

export type TransparencyState = ReturnType<typeof useTransparency>;
