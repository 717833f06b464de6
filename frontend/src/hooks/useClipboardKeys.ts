import { useEffect } from 'react';
import { invoke } from '../bridge';

type TextField = HTMLInputElement | HTMLTextAreaElement;

function focusedTextField(): TextField | null {
  const el = document.activeElement;
  return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement ? el : null;
}

// Some input types (number, email) have no selection; reading it gives null
// and setting it throws, so both go through these.
function selectionOf(field: TextField, fallback: number): [number, number] {
  try {
    return [field.selectionStart ?? fallback, field.selectionEnd ?? fallback];
  } catch {
    return [fallback, fallback];
  }
}

function placeCaret(field: TextField, at: number): void {
  try {
    field.setSelectionRange(at, at);
  } catch {
    // No caret to place in this kind of field.
  }
}

/**
 * Writes through the element type's own value setter so that the UI library
 * sees the change as user input, then tells the field's owner.
 */
function replaceValue(field: TextField, value: string, caret: number): void {
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value')?.set?.call(field, value);
  placeCaret(field, caret);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

function onKeyDown(event: KeyboardEvent): void {
  if (!event.metaKey && !event.ctrlKey) return;
  const field = focusedTextField();
  if (!field) return;
  const value = field.value;
  switch (event.key.toLowerCase()) {
    case 'a':
      event.preventDefault();
      field.select();
      return;
    case 'c':
    case 'x': {
      const [start, end] = selectionOf(field, 0);
      const text = value.slice(start, end);
      if (!text) return;
      event.preventDefault();
      invoke('write_clipboard', { text }).catch(() => {});
      if (event.key.toLowerCase() === 'x') replaceValue(field, value.slice(0, start) + value.slice(end), start);
      return;
    }
    case 'v': {
      event.preventDefault();
      const [start, end] = selectionOf(field, value.length);
      invoke<string | null>('read_clipboard').then(
        (text) => {
          if (typeof text !== 'string' || text === '') return;
          const current = field.value;
          replaceValue(field, current.slice(0, start) + text + current.slice(end), start + text.length);
        },
        () => {},
      );
      return;
    }
    default:
  }
}

/**
 * Select all, copy, cut and paste in text fields go through the core's
 * clipboard, since the host's web view has no clipboard of its own.
 */
export function useClipboardKeys(): void {
  useEffect(() => {
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
