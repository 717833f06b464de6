export interface AiProviderPreset {
  id: string;
  label: string;
  baseUrl: string;
  model: string;
}

/** The providers the card offers, in list order; "custom" leaves both fields to the user. */
export const AI_PROVIDERS: readonly AiProviderPreset[] = [
  { id: 'gemini', label: 'Google Gemini', baseUrl: 'https://generativelanguage.googleapis.com/v1beta/openai', model: 'gemini-3.6-flash' },
  { id: 'openai', label: 'OpenAI', baseUrl: 'https://api.openai.com/v1', model: 'gpt-4o-mini' },
  { id: 'anthropic', label: 'Anthropic', baseUrl: 'https://api.anthropic.com/v1', model: 'claude-haiku-4-5' },
  { id: 'groq', label: 'Groq', baseUrl: 'https://api.groq.com/openai/v1', model: 'llama-3.3-70b-versatile' },
  { id: 'deepseek', label: 'DeepSeek', baseUrl: 'https://api.deepseek.com/v1', model: 'deepseek-v4-flash' },
  { id: 'openrouter', label: 'OpenRouter', baseUrl: 'https://openrouter.ai/api/v1', model: 'google/gemini-2.5-flash' },
  { id: 'ollama', label: 'Ollama (local)', baseUrl: 'http://localhost:11434/v1', model: 'llama3.2' },
  { id: 'lmstudio', label: 'LM Studio (local)', baseUrl: 'http://localhost:1234/v1', model: '' },
  { id: 'custom', label: 'Custom', baseUrl: '', model: '' },
];

const withoutTrailingSlashes = (text: string) => text.replace(/\/+$/, '');

/** The preset a base address belongs to: "custom" for any other address, none for an empty one. */
export function providerOf(baseUrl: string): string | null {
  const address = withoutTrailingSlashes(baseUrl.trim());
  const preset = AI_PROVIDERS.find((p) => p.id !== 'custom' && withoutTrailingSlashes(p.baseUrl) === address);
  if (preset) return preset.id;
  return address === '' ? null : 'custom';
}

/**
 * Where the typed text goes and how, for the privacy note: the host and the transport of a valid
 * absolute address, or the generic wording over HTTPS otherwise.
 */
export function privacyDestination(baseUrl: string): { host: string; transport: 'HTTPS' | 'HTTP' } {
  try {
    const url = new URL(baseUrl.trim());
    if (url.hostname === '') throw new Error('no host');
    return { host: url.hostname, transport: url.protocol === 'http:' ? 'HTTP' : 'HTTPS' };
  } catch {
    return { host: 'your AI provider', transport: 'HTTPS' };
  }
}

/** The maker's page that walks through setting up a provider. */
export const AI_SETUP_GUIDE_URL = 'https://quillomore.app/guide/ai-setup';
