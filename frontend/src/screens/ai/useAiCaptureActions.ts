import { useCallback, useRef } from 'react';
import { CUSTOM_CHOICE, PRESETS, presetDueMs, type DueChoice } from '../capture/captureRules';
import { toLocalDateTimeText } from '../capture/localDateTime';
import { TITLE_REQUIRED, type CaptureFlow, type PersistReminder } from '../capture/useCaptureFlow';
import type { AiParse } from './useAiParse';

export const AI_PAST_ERROR =
  'Cannot set a reminder in the past. The AI parsed this as already due — try rephrasing with a specific future time.';

const PRESET_MATCH_MS = 59_000;

/** The manual choice that stands for a parsed instant: the first preset within a minute of it, else custom. */
export function choiceForInstant(dueMs: number, nowMs: number): { choice: DueChoice; customLocal: string | null } {
  for (let i = 0; i < PRESETS.length; i += 1) {
    if (Math.abs(presetDueMs(i, nowMs) - dueMs) <= PRESET_MATCH_MS) return { choice: i, customLocal: null };
  }
  return { choice: CUSTOM_CHOICE, customLocal: toLocalDateTimeText(dueMs) };
}

/** Submit, Confirm, Edit and Discard of the AI mode, over the capture state and the parse state. */
export function useAiCaptureActions(captureFlow: CaptureFlow, aiParse: AiParse, persistReminder: PersistReminder) {
  const deps = useRef({ captureFlow, aiParse, persistReminder });
  deps.current = { captureFlow, aiParse, persistReminder };

  const focusTitleSoon = () =>
    requestAnimationFrame(() => deps.current.captureFlow.quickInputRef.current?.focus());

  const onAiSubmit = useCallback(async () => {
    const { captureFlow: flow, aiParse: ai } = deps.current;
    const title = flow.quickTitle.trim();
    if (!title) {
      flow.setQuickError(TITLE_REQUIRED);
      return;
    }
    const answer = await ai.parseReminder(title);
    if (!answer) return;
    const due = Date.parse(answer.dueAtIso);
    if (due < Date.now()) {
      deps.current.aiParse.clearParseError();
      deps.current.captureFlow.setQuickError(AI_PAST_ERROR);
    }
  }, []);

  const onAiConfirm = useCallback(async () => {
    const { aiParse: ai, persistReminder: persist } = deps.current;
    const taken = ai.confirmPreview();
    ai.clearParseError();
    if (taken) await persist(taken.title, taken.dueAtIso);
  }, []);

  const onAiEdit = useCallback(() => {
    const { captureFlow: flow, aiParse: ai } = deps.current;
    const taken = ai.confirmPreview();
    if (!taken) return;
    const { choice, customLocal } = choiceForInstant(Date.parse(taken.dueAtIso), Date.now());
    ai.clearParseError();
    flow.setQuickTitle(taken.title);
    flow.setSelectedPresetIndex(choice);
    if (customLocal) flow.setCustomDatetimeLocal(customLocal);
    ai.setAiEnabled(false);
    focusTitleSoon();
  }, []);

  const onAiDiscard = useCallback(() => {
    const { captureFlow: flow, aiParse: ai } = deps.current;
    const taken = ai.confirmPreview();
    ai.clearParseError();
    if (taken) flow.setQuickTitle(taken.originalText);
    flow.setQuickError(null);
    focusTitleSoon();
  }, []);

  return { onAiSubmit, onAiConfirm, onAiEdit, onAiDiscard };
}
