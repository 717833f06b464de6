export interface AiConfigResponse {
  enabled: boolean;
  baseUrl: string;
  apiKey: string;
  model: string;
  defaultEnabled: boolean;
}

export interface AiParseResponse {
  title: string;
  dueAtIso: string;
}

/** What `ai_parse_reminder` rejects with; `diagnostic` is absent when the provider gave none. */
export interface AiFailure {
  message: string;
  diagnostic?: string;
}
