import { useCallback, useMemo, useRef, useState, type MutableRefObject } from 'react';
import { invoke, isDesktopRuntime } from '../bridge';
import type { QuietHoursRule, QuietHoursRuleStatus, QuietHoursState } from '../types';
import { latestActiveEnd, quietHoursStatusText } from './summary';

export function copyRules(rules: QuietHoursRule[]): QuietHoursRule[] {
  return rules.map((r) => ({ days: [...r.days], dates: [...r.dates], start: r.start, end: r.end }));
}

function sameList<T>(a: T[], b: T[]): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

function sameRule(a: QuietHoursRule, b: QuietHoursRule): boolean {
  return a.start === b.start && a.end === b.end && sameList(a.days, b.days) && sameList(a.dates, b.dates);
}

/**
 * The saved copy before anything was loaded or saved. The bridge client replaces the ref's value
 * with a fresh copy on the first load, so an identity test tells "no saved copy" from "saved empty".
 */
const NO_SAVED_COPY: QuietHoursRule[] = [];

export const EMPTY_RULE: QuietHoursRule = { days: [], dates: [], start: '', end: '' };

/**
 * The rules being edited beside the copy last loaded or saved, and the status the core last
 * reported. Edits stay local until a save or a removal; status refreshes never touch the rules.
 */
export function useQuietHours() {
  const [quietHoursRules, setRulesState] = useState<QuietHoursRule[]>([]);
  // Follows every change at once, so a removal right after an edit sends the edited list.
  const rulesRef = useRef<QuietHoursRule[]>([]);
  const lastSavedRulesRef: MutableRefObject<QuietHoursRule[]> = useRef(NO_SAVED_COPY);
  const [quietHoursActive, setQuietHoursActiveRaw] = useState(false);
  const [quietHoursActiveEnd, setQuietHoursActiveEndRaw] = useState<string | null>(null);
  const [quietHoursActiveIndices, setQuietHoursActiveIndicesRaw] = useState<number[]>([]);
  const [ruleStati, setRuleStatiRaw] = useState<QuietHoursRuleStatus[]>([]);
  const [savingQuietHours, setSaving] = useState(false);
  const savingRef = useRef(false);

  const setQuietHoursRules = useCallback(
    (next: QuietHoursRule[] | ((rules: QuietHoursRule[]) => QuietHoursRule[])) => {
      const rules = typeof next === 'function' ? next(rulesRef.current) : next;
      rulesRef.current = rules;
      setRulesState(rules);
    },
    [],
  );

  const applyStatus = useCallback((answer: QuietHoursState) => {
    setQuietHoursActiveRaw(answer.active);
    setQuietHoursActiveEndRaw(latestActiveEnd(answer.active_rules));
    setQuietHoursActiveIndicesRaw((answer.active_rules ?? []).map((r) => r.index));
    setRuleStatiRaw(answer.rule_stati ?? []);
  }, []);

  const addQuietHoursRule = useCallback(
    (rule: QuietHoursRule = EMPTY_RULE) => setQuietHoursRules((rules) => [...rules, copyRules([rule])[0]]),
    [setQuietHoursRules],
  );

  const updateQuietHoursRule = useCallback(
    (index: number, changes: Partial<QuietHoursRule>) =>
      setQuietHoursRules((rules) => rules.map((r, i) => (i === index ? { ...r, ...changes } : r))),
    [setQuietHoursRules],
  );

  const saveQuietHours = useCallback(async () => {
    if (!isDesktopRuntime() || savingRef.current) return;
    savingRef.current = true;
    setSaving(true);
    const sent = rulesRef.current;
    try {
      const answer = await invoke<QuietHoursState>('set_quiet_hours', { rules: sent });
      lastSavedRulesRef.current = copyRules(sent);
      applyStatus(answer);
    } catch (err) {
      console.error('save_quiet_hours failed:', err);
    } finally {
      savingRef.current = false;
      setSaving(false);
    }
  }, [applyStatus]);

  const removeQuietHoursRule = useCallback(
    async (index: number) => {
      const remaining = rulesRef.current.filter((_, i) => i !== index);
      setQuietHoursRules(remaining);
      if (!isDesktopRuntime()) return;
      try {
        const answer = await invoke<QuietHoursState>('set_quiet_hours', { rules: remaining });
        lastSavedRulesRef.current = copyRules(remaining);
        applyStatus(answer);
      } catch (err) {
        console.error('remove quiet hours rule failed:', err);
      }
    },
    [applyStatus, setQuietHoursRules],
  );

  const discardQuietHoursChanges = useCallback(() => {
    if (lastSavedRulesRef.current !== NO_SAVED_COPY) setQuietHoursRules(copyRules(lastSavedRulesRef.current));
  }, [setQuietHoursRules]);

  const isRuleDirty = (index: number): boolean => {
    const saved = lastSavedRulesRef.current;
    if (saved === NO_SAVED_COPY || index >= saved.length) return true;
    const rule = quietHoursRules[index];
    return !rule || !sameRule(rule, saved[index]);
  };

  const quietHoursStatus = useMemo(
    () => quietHoursStatusText(quietHoursActive, quietHoursRules, ruleStati),
    [quietHoursActive, quietHoursRules, ruleStati],
  );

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
    savingQuietHours,
    addQuietHoursRule,
    updateQuietHoursRule,
    saveQuietHours,
    removeQuietHoursRule,
    discardQuietHoursChanges,
    isRuleDirty,
    quietHoursStatus,
  };
}

export type QuietHoursStateHook = ReturnType<typeof useQuietHours>;
