import { useState } from 'react';
import type { AiParseResponse } from '../../types';

/** The AI mode, the running parse and its preview. Placeholder. */
export function useAiParse() {
  const [aiEnabled, setAiEnabled] = useState(false);
  const [parsing] = useState(false);
  const [preview] = useState<(AiParseResponse & { originalText: string }) | null>(null);
  const [parseError] = useState<string | null>(null);
  return {
    aiEnabled,
    setAiEnabled,
    toggleAiEnabled: () => setAiEnabled((on) => !on),
    parsing,
    preview,
    parseError,
  };
}

export type AiParse = ReturnType<typeof useAiParse>;
