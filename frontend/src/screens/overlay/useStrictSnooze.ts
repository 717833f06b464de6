import { useEffect, useState } from 'react';
import type { TaskItem } from '../../types';
import { formatMinutes } from '../capture/durationLabels';
import { accountabilityNote, shortenedSnooze, snoozeBaseMinutes, snoozeCountToday } from './snoozeMath';

export interface StrictSnoozeInputs {
  strictItem: TaskItem | null;
  strictPanelKey: string;
  defaultSnoozeMinutes: number;
  accountabilityMode: boolean;
  nowMs: number;
}

/** The overlay's snooze choice and the minutes its button sends. */
export function useStrictSnooze({
  strictItem,
  strictPanelKey,
  defaultSnoozeMinutes,
  accountabilityMode,
  nowMs,
}: StrictSnoozeInputs) {
  const base = snoozeBaseMinutes(defaultSnoozeMinutes);
  const [strictSnoozeChoice, setChoice] = useState(base);
  const [picked, setPicked] = useState(false);
  const [strictSnoozeExpanded, setStrictSnoozeExpanded] = useState(false);

  // A reload delivers a new task object even for the same task: that undoes a pick too.
  useEffect(() => {
    setChoice(base);
    setPicked(false);
    setStrictSnoozeExpanded(false);
  }, [strictItem, strictPanelKey, base, defaultSnoozeMinutes]);

  const strictSnoozeCountBefore = snoozeCountToday(strictItem, nowMs);
  const strictSnoozeMinutesInvoke = picked
    ? strictSnoozeChoice
    : accountabilityMode
      ? shortenedSnooze(base, strictSnoozeCountBefore)
      : strictSnoozeChoice;

  return {
    strictSnoozeBaseMinutes: base,
    strictSnoozeChoice,
    pickSnoozeChip: (minutes: number) => {
      setChoice(minutes);
      setPicked(true);
    },
    strictSnoozeExpanded,
    setStrictSnoozeExpanded,
    strictSnoozeCountBefore,
    strictSnoozeMinutesInvoke,
    strictSnoozePrimaryLabel: `Snooze ${formatMinutes(strictSnoozeMinutesInvoke)}`,
    accountabilityNote: accountabilityMode ? accountabilityNote(base, strictSnoozeCountBefore) : null,
  };
}

export type StrictSnooze = ReturnType<typeof useStrictSnooze>;
