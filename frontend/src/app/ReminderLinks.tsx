import type { TaskListPanel } from '../types';

export interface ReminderLinksProps {
  taskListPanel: TaskListPanel;
  setTaskListPanel: (panel: TaskListPanel) => void;
  completedTodayCount: number;
  parsing: boolean;
}

const WAIT_FOR_AI = 'Wait for AI parsing to finish';

function ListIcon() {
  return (
    <svg className="reminder-link-icon" width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
      <path
        d="M4.5 3.5h7M4.5 7h7M4.5 10.5h7"
        stroke="currentColor"
        strokeWidth="1.4"
        strokeLinecap="round"
        fill="none"
      />
      <circle cx="2" cy="3.5" r="0.9" fill="currentColor" />
      <circle cx="2" cy="7" r="0.9" fill="currentColor" />
      <circle cx="2" cy="10.5" r="0.9" fill="currentColor" />
    </svg>
  );
}

function CheckIcon() {
  return (
    <svg className="reminder-link-icon" width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
      <path
        d="M2.5 7.4l3 3 6-6.6"
        stroke="currentColor"
        strokeWidth="1.6"
        strokeLinecap="round"
        strokeLinejoin="round"
        fill="none"
      />
    </svg>
  );
}

/** The two buttons under the capture panel that open the active or the completed list. */
export function ReminderLinks({ taskListPanel, setTaskListPanel, completedTodayCount, parsing }: ReminderLinksProps) {
  const toggle = (panel: 'active' | 'completed') => setTaskListPanel(taskListPanel === panel ? null : panel);
  const linkClass = (panel: 'active' | 'completed') =>
    taskListPanel === panel ? 'reminder-link reminder-link-active' : 'reminder-link';
  return (
    <nav className="reminder-links" aria-label="Reminder list views">
      <button
        type="button"
        className={linkClass('active')}
        aria-pressed={taskListPanel === 'active'}
        disabled={parsing}
        title={parsing ? WAIT_FOR_AI : undefined}
        onClick={() => toggle('active')}
      >
        <ListIcon />
        Active
      </button>
      <button
        type="button"
        className={linkClass('completed')}
        aria-pressed={taskListPanel === 'completed'}
        disabled={parsing}
        title={parsing ? WAIT_FOR_AI : undefined}
        onClick={() => toggle('completed')}
      >
        <CheckIcon />
        Completed
        {completedTodayCount > 0 && <span className="reminder-link-badge">{completedTodayCount}</span>}
      </button>
    </nav>
  );
}
