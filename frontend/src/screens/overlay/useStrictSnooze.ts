import { useState } from 'react';

/** The overlay's snooze choice and its computed minutes. Placeholder. */
export function useStrictSnooze(defaultSnoozeMinutes: number) {
  const [strictSnoozeExpanded, setStrictSnoozeExpanded] = useState(false);
  return {
    strictSnoozeExpanded,
    setStrictSnoozeExpanded,
    strictSnoozeBaseMinutes: defaultSnoozeMinutes,
  };
}
