import { useCallback, useRef, useState } from 'react';
import { invoke, isDesktopRuntime } from '../../bridge';
import type { AiConfigResponse, AiParseResponse } from '../../types';
import { normalizeFailure } from './normalizeFailure';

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
      setAiTestResult({ ok: false, ...normalizeFailure(failure) });
    } finally {
      setTestingAi(false);
    }
  }, []);

  return { config, setAiConfigRaw, updateAiConfig, testAiConnection, testingAi, aiTestResult, setAiTestResult };
}

export type AiConfigState = ReturnType<typeof useAiConfig>;
