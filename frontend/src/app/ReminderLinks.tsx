import type { TaskListPanel } from '../types';

export interface ReminderLinksProps {
  taskListPanel: TaskListPanel;
  setTaskListPanel: (panel: TaskListPanel) => void;
  completedTodayCount: number;
  parsing: boolean;
}

/** The two buttons that open the active or completed list. Placeholder. */
export function ReminderLinks(_props: ReminderLinksProps) {
  return <nav className="reminder-links" aria-label="Reminder list views" />;
}
