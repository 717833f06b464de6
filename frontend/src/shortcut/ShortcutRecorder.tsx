import { useCallback, useEffect, useRef, useState } from 'react';
import { formatShortcut, shortcutFromKeyEvent } from './display';

/** How long a pressed combination waits for a better one before it is saved. */
export const AUTO_SAVE_MS = 1000;

// The settings screen can hold two recorders; only one records at a time, or one key press
// would be saved as both shortcuts.
const recordingNow = new Set<() => void>();

export interface ShortcutRecorderProps {
  /** The shortcut in force, in the core's text form. */
  shortcut: string;
  /** A shortcut the core could not register, shown in a banner. */
  conflict?: string | null;
  /** Stores a new shortcut; a rejection keeps the recorder open with the error shown. */
  onSave: (shortcut: string) => Promise<unknown> | unknown;
}

/** A pill that shows a global shortcut and, once pressed, records a new one from the keyboard. */
export function ShortcutRecorder({ shortcut, conflict, onSave }: ShortcutRecorderProps) {
  const [recording, setRecording] = useState(false);
  const [pending, setPending] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const savingRef = useRef(false);
  const onSaveRef = useRef(onSave);
  onSaveRef.current = onSave;

  const cancelTimer = () => {
    window.clearTimeout(timer.current);
    timer.current = undefined;
  };

  const save = useCallback(async (combo: string) => {
    cancelTimer();
    savingRef.current = true;
    setSaving(true);
    setError(null);
    try {
      await onSaveRef.current(combo);
      setPending(null);
      setRecording(false);
    } catch (err) {
      setError(err instanceof Error ? err.message : 'Could not save shortcut');
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }, []);

  useEffect(() => {
    if (!recording) return;
    const root = document.documentElement;
    let stopped = false;
    const stopSelf = () => {
      stopped = true;
      cancelTimer();
      setPending(null);
      setRecording(false);
    };
    for (const stopOther of [...recordingNow]) stopOther();
    recordingNow.add(stopSelf);
    root.dataset.shortcutRecording = 'true';

    let latest: string | null = null;
    const onKeyDown = (e: KeyboardEvent) => {
      if (stopped) return;
      // While recording the keyboard belongs to the recorder, Escape included, so nothing
      // else on the page (such as the settings screen's Escape) acts on these presses.
      e.preventDefault();
      e.stopPropagation();
      if (savingRef.current) return;
      if (e.key === 'Escape') {
        cancelTimer();
        latest = null;
        setPending(null);
        setRecording(false);
        return;
      }
      if (e.key === 'Enter' && latest !== null) {
        void save(latest);
        return;
      }
      const combo = shortcutFromKeyEvent(e);
      if (combo === null) return;
      latest = combo;
      setPending(combo);
      cancelTimer();
      timer.current = window.setTimeout(() => void save(combo), AUTO_SAVE_MS);
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => {
      window.removeEventListener('keydown', onKeyDown, true);
      cancelTimer();
      recordingNow.delete(stopSelf);
      if (recordingNow.size === 0) delete root.dataset.shortcutRecording;
    };
  }, [recording, save]);

  let label: string;
  if (saving) label = 'Saving...';
  else if (recording) label = pending === null ? 'Press keys...' : formatShortcut(pending);
  else label = formatShortcut(shortcut);

  return (
    <div className="shortcut-recorder">
      {conflict && (
        <p className="shortcut-conflict-banner">{`Shortcut ${formatShortcut(conflict)} is taken. Set a new one.`}</p>
      )}
      <button
        type="button"
        className={`qm-btn qm-btn--chip shortcut-pill${recording ? ' recording' : ''}`}
        onClick={() => setRecording(true)}
      >
        {label}
      </button>
      {error && <small className="palette-error">{error}</small>}
    </div>
  );
}
