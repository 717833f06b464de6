import { useState } from 'react';
import type { AiConfigResponse } from '../../types';

export const EMPTY_AI_CONFIG: AiConfigResponse = {
  enabled: false,
  baseUrl: '',
  apiKey: '',
  model: '',
  defaultEnabled: false,
};

/** The AI provider settings as the core holds them. Placeholder. */
export function useAiConfig() {
  const [config, setAiConfigRaw] = useState<AiConfigResponse>(EMPTY_AI_CONFIG);
  return { config, setAiConfigRaw };
}

export type AiConfigState = ReturnType<typeof useAiConfig>;
