import { useRef, useState } from 'react';
import type { QuietHoursRule, QuietHoursRuleStatus } from '../types';

/** The rules being edited, their saved copy and the core's last status. Placeholder. */
export function useQuietHours() {
  const [quietHoursRules, setQuietHoursRules] = useState<QuietHoursRule[]>([]);
  const lastSavedRulesRef = useRef<QuietHoursRule[]>([]);
  const [quietHoursActive, setQuietHoursActiveRaw] = useState(false);
  const [quietHoursActiveEnd, setQuietHoursActiveEndRaw] = useState<string | null>(null);
  const [quietHoursActiveIndices, setQuietHoursActiveIndicesRaw] = useState<number[]>([]);
  const [ruleStati, setRuleStatiRaw] = useState<QuietHoursRuleStatus[]>([]);
  return {
    quietHoursRules,
    setQuietHoursRules,
    lastSavedRulesRef,
    quietHoursActive,
    setQuietHoursActiveRaw,
    quietHoursActiveEnd,
    setQuietHoursActiveEndRaw,
    quietHoursActiveIndices,
    setQuietHoursActiveIndicesRaw,
    ruleStati,
    setRuleStatiRaw,
    savingQuietHours: false,
    discardQuietHoursChanges: () => setQuietHoursRules(lastSavedRulesRef.current),
  };
}

export type QuietHoursStateHook = ReturnType<typeof useQuietHours>;
