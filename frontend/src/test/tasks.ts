import type { TaskItem } from '../types';

let counter = 0;

/** A task as `list_tasks` answers it; only the fields a test cares about need be given. */
export function makeTask(fields: Partial<TaskItem> = {}): TaskItem {
  counter += 1;
  return {
    id: `00000000-0000-4000-8000-${String(counter).padStart(12, '0')}`,
    kind: 'Reminder',
    title: `Task ${counter}`,
    note: null,
    due_at: null,
    started_at: null,
    acknowledged_at: null,
    last_nudged_at: null,
    external_id: null,
    calendar_color: null,
    reminder_list_uid: null,
    workspace_name: null,
    repo_hint: null,
    escalation: { criticality: 1, stage: 'Glow', escalate_after_minutes: 15, snooze_minutes: 10 },
    created_at: '2026-01-01T00:00:00Z',
    snooze_count_today: 0,
    snooze_count_date: '',
    ...fields,
  };
}
