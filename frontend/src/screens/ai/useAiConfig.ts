import { useCallback, useRef, useState } from 'react';
import { invoke, isDesktopRuntime } from '../../bridge';
import type { AiConfigResponse, AiParseResponse } from '../../types';

export const EMPTY_AI_CONFIG: AiConfigResponse = {
  enabled: false,
  baseUrl: '',
  apiKey: '',
  model: '',
  defaultEnabled: false,
};

export const AI_TEST_TEXT = 'Test reminder in 5 minutes';

export interface AiTestResult {
  ok: boolean;
  message: string;
  diagnostic?: string;
}

/**
 * The user-facing text of a failed parse: the message without the bridge's "error invoking …:"
 * and "Error:" prefixes and without a quoted raw reply, at most 200 characters.
 */
function failureMessage(failure: unknown): string {
  let text: string;
  if (typeof failure === 'string') text = failure;
  else if (failure instanceof Error) text = failure.message;
  else if (failure !== null && typeof failure === 'object') {
    const { message, error } = failure as { message?: unknown; error?: unknown };
    text = typeof message === 'string' ? message : typeof error === 'string' ? error : String(failure);
  } else text = String(failure);

  text = text
    .trim()
    .replace(/^error invoking\s+\w+:\s*/i, '')
    .replace(/^error:\s*/i, '');
  const raw = /(^|[^\p{L}\p{N}_])raw content:/iu.exec(text);
  if (raw) {
    text = text
      .slice(0, raw.index + raw[1].length)
      .trim()
      .replace(/[—:\-.\s]+$/u, '');
  }
  if (text === '') return "Couldn't understand the AI reply — try rephrasing";
  if (text.length > 200) return `${text.slice(0, 197)}…`;
  return text;
}

function normalizeTestFailure(failure: unknown): AiTestResult {
  const result: AiTestResult = { ok: false, message: failureMessage(failure) };
  if (failure !== null && typeof failure === 'object' && !(failure instanceof Error)) {
    const { diagnostic } = failure as { diagnostic?: unknown };
    if (typeof diagnostic === 'string' && diagnostic.trim() !== '') result.diagnostic = diagnostic;
  }
  return result;
}

/** The AI provider settings as the core holds them, saved whole on every edit, and the connection test. */
export function useAiConfig() {
  const [config, setConfig] = useState<AiConfigResponse>(EMPTY_AI_CONFIG);
  // Follows every edit at once, so keystrokes faster than renders each send the whole record.
  const configRef = useRef<AiConfigResponse>(EMPTY_AI_CONFIG);
  const [aiTestResult, setAiTestResult] = useState<AiTestResult | null>(null);
  const [testingAi, setTestingAi] = useState(false);

  const setAiConfigRaw = useCallback((next: AiConfigResponse) => {
    configRef.current = next;
    setConfig(next);
  }, []);

  const updateAiConfig = useCallback((changes: Partial<AiConfigResponse>) => {
    if (!isDesktopRuntime()) return;
    const merged = { ...configRef.current, ...changes };
    configRef.current = merged;
    setConfig(merged);
    setAiTestResult(null);
    // The card keeps what the user typed even when the core refuses it.
    invoke('set_ai_config', { config: merged }).catch(() => {});
  }, []);

  const testAiConnection = useCallback(async () => {
    if (!isDesktopRuntime()) return;
    setAiTestResult(null);
    setTestingAi(true);
    try {
      const answer = await invoke<AiParseResponse>('ai_parse_reminder', { text: AI_TEST_TEXT });
      setAiTestResult({ ok: true, message: `Connected — parsed "${answer.title}"` });
    } catch (failure) {
      setAiTestResult(normalizeTestFailure(failure));
    } finally {
      setTestingAi(false);
    }
  }, []);

  return { config, setAiConfigRaw, updateAiConfig, testAiConnection, testingAi, aiTestResult, setAiTestResult };
}

export type AiConfigState = ReturnType<typeof useAiConfig>;
