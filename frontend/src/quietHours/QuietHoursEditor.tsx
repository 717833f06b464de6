import type { QuietHoursStateHook } from './useQuietHours';

export interface QuietHoursEditorProps {
  quietHours: QuietHoursStateHook;
}

/** Rules of weekdays or one date with start and end times. Placeholder. */
export function QuietHoursEditor(_props: QuietHoursEditorProps) {
  return <section className="quiet-hours-editor" data-placeholder="quiet-hours-editor" />;
}
