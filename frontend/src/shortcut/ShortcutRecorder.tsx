export interface ShortcutRecorderProps {
  shortcut: string;
  onSave: (shortcut: string) => Promise<void> | void;
  conflict?: string | null;
  onRecordingChange?: (recording: boolean) => void;
  label?: string;
}

/** Shows a shortcut and records a new one. Placeholder. */
export function ShortcutRecorder({ shortcut }: ShortcutRecorderProps) {
  return (
    <div className="shortcut-recorder" data-placeholder="shortcut-recorder">
      {shortcut}
    </div>
  );
}
