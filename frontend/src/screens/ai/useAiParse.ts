import { useCallback, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { invoke, isDesktopRuntime } from '../../bridge';
import type { AiFailure, AiParseResponse } from '../../types';
import { normalizeFailure } from './normalizeFailure';

export const AI_TIMEOUT_MS = 22_000;
export const AI_TIMEOUT_MESSAGE = 'AI is taking too long — try again';

export interface AiPreview extends AiParseResponse {
  originalText: string;
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/**
 * The AI mode, the running parse and its preview. Every parse and the time-out
 * raise a sequence number; an answer counts only while the number is still its own.
 */
export function useAiParse(defaultEnabled = false) {
  const [aiEnabled, setAiEnabled] = useState(false);
  const [parsing, setParsing] = useState(false);
  const [preview, setPreview] = useState<AiPreview | null>(null);
  const [parseError, setParseError] = useState<AiFailure | null>(null);
  const sequence = useRef(0);
  const timeout = useRef<number | undefined>(undefined);
  const defaultApplied = useRef(false);

  useEffect(() => {
    if (defaultEnabled && !defaultApplied.current) {
      defaultApplied.current = true;
      setAiEnabled(true);
    }
  }, [defaultEnabled]);

  useEffect(() => () => window.clearTimeout(timeout.current), []);

  const parseReminder = useCallback(async (text: string): Promise<AiParseResponse | null> => {
    if (!isDesktopRuntime()) return null;
    const own = ++sequence.current;
    window.clearTimeout(timeout.current);
    // Painted at once, so that the loading panel shows before the call blocks the core.
    flushSync(() => {
      setParsing(true);
      setParseError(null);
      setPreview(null);
    });
    await nextFrame();
    await nextFrame();
    if (sequence.current !== own) return null;
    timeout.current = window.setTimeout(() => {
      if (sequence.current !== own) return;
      sequence.current += 1;
      setParsing(false);
      setParseError({ message: AI_TIMEOUT_MESSAGE });
    }, AI_TIMEOUT_MS);
    try {
      const answer = await invoke<AiParseResponse>('ai_parse_reminder', { text });
      if (sequence.current !== own) return null;
      window.clearTimeout(timeout.current);
      if (answer?.title) setPreview({ title: answer.title, dueAtIso: answer.dueAtIso, originalText: text });
      setParsing(false);
      return answer;
    } catch (failure) {
      if (sequence.current !== own) return null;
      window.clearTimeout(timeout.current);
      setParseError(normalizeFailure(failure));
      setParsing(false);
      return null;
    }
  }, []);

  const latestPreview = useRef(preview);
  latestPreview.current = preview;

  const confirmPreview = useCallback(() => {
    const taken = latestPreview.current;
    setPreview(null);
    return taken;
  }, []);

  return {
    aiEnabled,
    setAiEnabled,
    toggleAiEnabled: useCallback(() => setAiEnabled((on) => !on), []),
    parsing,
    preview,
    parseError,
    parseReminder,
    confirmPreview,
    clearPreview: useCallback(() => setPreview(null), []),
    clearParseError: useCallback(() => setParseError(null), []),
  };
}

export type AiParse = ReturnType<typeof useAiParse>;
