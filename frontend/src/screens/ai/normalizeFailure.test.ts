import { describe, expect, it } from 'vitest';
import { normalizeErrorMessage, normalizeFailure } from './normalizeFailure';

const FALLBACK = "Couldn't understand the AI reply — try rephrasing";

describe('normalizeErrorMessage', () => {
  it.each([
    ['bridge and Error prefixes', 'error invoking ai_parse_reminder: Error: Model not found', 'Model not found'],
    ['prefixes in any case', 'ERROR INVOKING cmd:   error:  Quota used up', 'Quota used up'],
    ['a quoted model reply', 'Could not read the reply — Raw content: {"title": 1}', 'Could not read the reply'],
    ['trailing marks before the reply', 'Bad JSON: - . Raw content: x', 'Bad JSON'],
    ['"raw content" inside a word stays', 'xRaw content: kept', 'xRaw content: kept'],
    ['only a prefix', 'Error:', FALLBACK],
    ['an empty text', '   ', FALLBACK],
    ['an Error', new Error('Error: broken'), 'broken'],
    ['an object message', { message: 'AI key missing', diagnostic: 'x' }, 'AI key missing'],
    ['an object error', { error: 'nope' }, 'nope'],
    ['a number', 42, '42'],
  ])('%s', (_, failure, text) => {
    expect(normalizeErrorMessage(failure)).toBe(text);
  });

  it('cuts a long text to 197 characters and an ellipsis', () => {
    const long = 'a'.repeat(250);
    expect(normalizeErrorMessage(long)).toBe(`${'a'.repeat(197)}…`);
    expect(normalizeErrorMessage('b'.repeat(200))).toBe('b'.repeat(200));
  });
});

describe('normalizeFailure', () => {
  it.each([
    ['keeps a diagnostic unchanged', { message: 'm', diagnostic: '  detail ' }, { message: 'm', diagnostic: '  detail ' }],
    ['drops a blank diagnostic', { message: 'm', diagnostic: '  ' }, { message: 'm' }],
    ['drops a diagnostic that is not a text', { message: 'm', diagnostic: 3 }, { message: 'm' }],
    ['a text has none', 'Error: m', { message: 'm' }],
  ])('%s', (_, failure, expected) => {
    expect(normalizeFailure(failure)).toEqual(expected);
  });

  it('an exception carries no diagnostic', () => {
    expect(normalizeFailure(Object.assign(new Error('m'), { diagnostic: 'd' }))).toEqual({ message: 'm' });
  });
});
