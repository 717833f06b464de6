export type TaskKind = 'Reminder' | 'Note';

export type EscalationStage = 'Glow' | 'Haptic' | 'Strict';

export interface EscalationPolicy {
  criticality: number;
  stage: EscalationStage;
  escalate_after_minutes: number;
  snooze_minutes: number;
}

/** A task as `list_tasks` and the task commands answer it; instants are RFC 3339 texts. */
export interface TaskItem {
  id: string;
  kind: TaskKind;
  title: string;
  note?: string | null;
  due_at?: string | null;
  started_at?: string | null;
  acknowledged_at?: string | null;
  last_nudged_at?: string | null;
  external_id?: string | null;
  calendar_color?: string | null;
  reminder_list_uid?: string | null;
  workspace_name?: string | null;
  repo_hint?: string | null;
  escalation: EscalationPolicy;
  created_at: string;
  snooze_count_today: number;
  snooze_count_date: string;
}

/** The `updates` argument of `update_task`: absent keys keep the stored value. */
export interface UpdateTaskRequest {
  title?: string;
  note?: string;
  due_at?: string;
  kind?: TaskKind;
}
