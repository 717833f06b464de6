import type { TaskItem } from '../../types';

export interface StrictOverlayScreenProps {
  nowMs: number;
  strictItem: TaskItem;
  strictPanelKey: string;
  defaultSnoozeMinutes: number;
  showSnoozeCount: boolean;
  accountabilityMode: boolean;
  notificationSnoozeUntilIso: string | null;
  completeFromStrict: (id: string) => Promise<void>;
  snoozeFromStrict: (id: string, minutes: number) => Promise<void>;
}

/** The full-window card of the earliest due task. Placeholder. */
export function StrictOverlayScreen({ strictItem }: StrictOverlayScreenProps) {
  return (
    <main className="strict-overlay" aria-label="Reminder due" data-placeholder="strict-overlay">
      <h1>{strictItem.title}</h1>
    </main>
  );
}
