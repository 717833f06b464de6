export interface QuietHoursRule {
  days: string[];
  dates: number[];
  start: string;
  end: string;
}

export interface QuietHoursActiveRule {
  end: string;
  index: number;
}

export type QuietHoursRuleStatusName = 'active' | 'inactive' | 'incomplete';

export interface QuietHoursRuleStatus {
  end: string | null;
  index: number;
  status: QuietHoursRuleStatusName;
}

/** `get_quiet_hours` answers every member; `set_quiet_hours` leaves out `rules`. */
export interface QuietHoursState {
  active: boolean;
  active_rules?: QuietHoursActiveRule[];
  rule_stati?: QuietHoursRuleStatus[];
  rules?: QuietHoursRule[];
}
