export interface SnoozeControls {
  showSnoozeCount: boolean;
  accountabilityMode: boolean;
}

export type PrimaryScreen = 'capture' | 'settings';

export type TaskListPanel = 'active' | 'completed' | null;
