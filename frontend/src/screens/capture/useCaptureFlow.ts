import { useCallback, useMemo, useRef, useState } from 'react';
import {
  INITIAL_CHOICE,
  resolveCaptureDue,
  selectedDisplayTime,
  type DueChoice,
} from './captureRules';
import { nextWholeMinuteText } from './localDateTime';

export const TITLE_REQUIRED = 'Reminder title is required.';

/** Saves a title with a due instant; the shell's save step (flying title, create, minimise). */
export type PersistReminder = (title: string, dueAtIso: string) => Promise<void>;

/** The capture panel's title, chosen due time and its messages; lives as long as the page. */
export function useCaptureFlow(nowMs: number = Date.now()) {
  const [quickTitle, setQuickTitle] = useState('');
  const [selectedPresetIndex, setSelectedPresetIndex] = useState<DueChoice>(INITIAL_CHOICE);
  const [customDatetimeLocal, setCustomDatetimeLocal] = useState(() => nextWholeMinuteText(Date.now()));
  const [quickError, setQuickError] = useState<string | null>(null);
  const [quickInfo, setQuickInfo] = useState<string | null>(null);
  const quickInputRef = useRef<HTMLInputElement | null>(null);

  const selectedDisplayTimeValue = useMemo(
    () => selectedDisplayTime(selectedPresetIndex, customDatetimeLocal, nowMs),
    [selectedPresetIndex, customDatetimeLocal, nowMs],
  );

  const resetCaptureFlow = useCallback(() => {
    setQuickTitle('');
    setQuickError(null);
    setQuickInfo(null);
    setSelectedPresetIndex(INITIAL_CHOICE);
    setCustomDatetimeLocal(nextWholeMinuteText(Date.now()));
    quickInputRef.current?.focus();
  }, []);

  // Read through a ref so that the save uses the values of the latest render.
  const latest = useRef({ quickTitle, selectedPresetIndex, customDatetimeLocal });
  latest.current = { quickTitle, selectedPresetIndex, customDatetimeLocal };

  const submitCaptureReminder = useCallback(async (persistReminder: PersistReminder) => {
    const { quickTitle: raw, selectedPresetIndex: choice, customDatetimeLocal: custom } = latest.current;
    const title = raw.trim();
    if (!title) {
      setQuickError(TITLE_REQUIRED);
      return;
    }
    const due = resolveCaptureDue(choice, custom, Date.now());
    if (!due.ok) {
      setQuickError(due.error);
      return;
    }
    if (due.movedCustomLocal) {
      setCustomDatetimeLocal(due.movedCustomLocal);
      setQuickInfo(`Adjusted to next occurrence: ${due.movedDeadline}`);
    } else {
      setQuickInfo(null);
    }
    await persistReminder(title, due.dueAtIso);
  }, []);

  return {
    quickTitle,
    setQuickTitle,
    selectedPresetIndex,
    setSelectedPresetIndex,
    customDatetimeLocal,
    setCustomDatetimeLocal,
    selectedDisplayTime: selectedDisplayTimeValue,
    quickError,
    setQuickError,
    quickInfo,
    setQuickInfo,
    quickInputRef,
    resetCaptureFlow,
    submitCaptureReminder,
  };
}

export type CaptureFlow = ReturnType<typeof useCaptureFlow>;
