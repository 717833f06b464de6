import type { AiFailure } from '../../types';

const FALLBACK = "Couldn't understand the AI reply — try rephrasing";
const MAX_LENGTH = 200;

/** The readable text of a thrown value: a text, an Error's message, an object's `message` or `error`. */
export function errorText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  if (failure && typeof failure === 'object') {
    const { message, error } = failure as { message?: unknown; error?: unknown };
    if (typeof message === 'string') return message;
    if (typeof error === 'string') return error;
    try {
      return JSON.stringify(failure);
    } catch {
      return String(failure);
    }
  }
  return String(failure);
}

/** A failure as one short line: bridge and "Error:" prefixes and a quoted model reply are dropped. */
export function normalizeErrorMessage(failure: unknown): string {
  let text = errorText(failure)
    .trim()
    .replace(/^error invoking\s+\w+:\s*/i, '')
    .replace(/^error:\s*/i, '');
  const raw = /\braw content:/i.exec(text);
  if (raw) text = text.slice(0, raw.index).trim().replace(/[—:.\-\s]+$/u, '');
  if (!text) return FALLBACK;
  return text.length > MAX_LENGTH ? `${text.slice(0, MAX_LENGTH - 3)}…` : text;
}

export function normalizeFailure(failure: unknown): AiFailure {
  const result: AiFailure = { message: normalizeErrorMessage(failure) };
  if (failure && typeof failure === 'object' && !(failure instanceof Error)) {
    const { diagnostic } = failure as { diagnostic?: unknown };
    if (typeof diagnostic === 'string' && diagnostic.trim()) result.diagnostic = diagnostic;
  }
  return result;
}
