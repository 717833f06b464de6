import { useCallback, useRef, useState } from 'react';

/** The capture panel's title, chosen due time and its messages. Placeholder. */
export function useCaptureFlow() {
  const [quickTitle, setQuickTitle] = useState('');
  const [selectedPresetIndex, setSelectedPresetIndex] = useState(0);
  const [customDatetimeLocal, setCustomDatetimeLocal] = useState('');
  const [quickError, setQuickError] = useState<string | null>(null);
  const [quickInfo, setQuickInfo] = useState<string | null>(null);
  const quickInputRef = useRef<HTMLInputElement | null>(null);
  const resetCaptureFlow = useCallback(() => {
    setQuickTitle('');
    setSelectedPresetIndex(0);
    setCustomDatetimeLocal('');
    setQuickError(null);
    setQuickInfo(null);
  }, []);
  return {
    quickTitle,
    setQuickTitle,
    selectedPresetIndex,
    setSelectedPresetIndex,
    customDatetimeLocal,
    setCustomDatetimeLocal,
    quickError,
    setQuickError,
    quickInfo,
    setQuickInfo,
    quickInputRef,
    resetCaptureFlow,
  };
}

export type CaptureFlow = ReturnType<typeof useCaptureFlow>;
