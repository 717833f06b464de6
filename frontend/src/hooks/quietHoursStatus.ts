import { invoke, isDesktopRuntime } from '../bridge';
import type { QuietHoursRuleStatus, QuietHoursState } from '../types';

export interface QuietHoursStatusSetters {
  setQuietHoursActiveRaw: (active: boolean) => void;
  setQuietHoursActiveEndRaw: (end: string | null) => void;
  setQuietHoursActiveIndicesRaw: (indices: number[]) => void;
  setRuleStatiRaw: (stati: QuietHoursRuleStatus[]) => void;
}

/** Hands the status part of a quiet-hours answer to its state; the edited rules are left alone. */
export function applyQuietHoursStatus(answer: QuietHoursState, setters: QuietHoursStatusSetters): void {
  const activeRules = Array.isArray(answer.active_rules) ? answer.active_rules : [];
  let end: string | null = null;
  for (const rule of activeRules) {
    if (end === null || rule.end > end) end = rule.end;
  }
  setters.setQuietHoursActiveRaw(!!answer.active);
  setters.setQuietHoursActiveEndRaw(end);
  setters.setQuietHoursActiveIndicesRaw(activeRules.map((rule) => rule.index));
  setters.setRuleStatiRaw(Array.isArray(answer.rule_stati) ? answer.rule_stati : []);
}

/** Asks the core for the quiet-hours status; a failure keeps the last known one. */
export async function refreshQuietHoursStatus(setters: () => QuietHoursStatusSetters): Promise<void> {
  if (!isDesktopRuntime()) return;
  try {
    applyQuietHoursStatus(await invoke<QuietHoursState>('get_quiet_hours'), setters());
  } catch {
    // The previous status stays.
  }
}
