import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { choiceForInstant } from './useAiCaptureActions';
import { AI_TIMEOUT_MESSAGE, useAiParse } from './useAiParse';

const NOW = Date.UTC(2026, 5, 1, 8, 0, 0);

/** An `ai_parse_reminder` answer the test settles by hand, one per call. */
function deferredAnswers() {
  const pending: Array<{ text: string; resolve: (v: unknown) => void; reject: (e: unknown) => void }> = [];
  const answer = (args: Record<string, unknown>) =>
    new Promise((resolve, reject) => pending.push({ text: String(args.text), resolve, reject }));
  return { pending, answer };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  vi.setSystemTime(NOW);
});

afterEach(() => {
  vi.useRealTimers();
});

async function startParse(result: { current: ReturnType<typeof useAiParse> }, text: string) {
  let settled!: Promise<unknown>;
  act(() => {
    settled = result.current.parseReminder(text);
  });
  // The two frames that let the loading panel paint before the call.
  await act(async () => {
    await vi.advanceTimersByTimeAsync(100);
  });
  return { settled };
}

describe('useAiParse', () => {
  it('shows a preview of the answer and ends the loading state', async () => {
    const { pending, answer } = deferredAnswers();
    const bridge = installFakeBridge({ ai_parse_reminder: answer });
    const { result } = renderHook(() => useAiParse());
    const { settled } = await startParse(result, 'call mum at 6');
    expect(result.current.parsing).toBe(true);
    expect(bridge.calls.filter((c) => c.cmd === 'ai_parse_reminder').map((c) => c.args)).toEqual([{ text: 'call mum at 6' }]);
    await act(async () => {
      pending[0].resolve({ title: 'Call mum', dueAtIso: '2026-06-01T16:00:00.000Z' });
    });
    expect(await settled).toEqual({ title: 'Call mum', dueAtIso: '2026-06-01T16:00:00.000Z' });
    expect(result.current.parsing).toBe(false);
    expect(result.current.preview).toEqual({ title: 'Call mum', dueAtIso: '2026-06-01T16:00:00.000Z', originalText: 'call mum at 6' });
  });

  it('a second parse makes the first one answer nothing', async () => {
    const { pending, answer } = deferredAnswers();
    installFakeBridge({ ai_parse_reminder: answer });
    const { result } = renderHook(() => useAiParse());
    const { settled: first } = await startParse(result, 'one');
    const { settled: second } = await startParse(result, 'two');
    await act(async () => {
      pending[0].resolve({ title: 'One', dueAtIso: '2026-06-01T09:00:00.000Z' });
    });
    expect(result.current.preview).toBeNull();
    expect(result.current.parsing).toBe(true);
    await act(async () => {
      pending[1].resolve({ title: 'Two', dueAtIso: '2026-06-01T09:00:00.000Z' });
    });
    expect(await second).toMatchObject({ title: 'Two' });
    expect(await first).toBeNull();
    expect(result.current.preview?.title).toBe('Two');
  });

  it('gives up after 22 s and ignores an answer arriving later', async () => {
    const { pending, answer } = deferredAnswers();
    installFakeBridge({ ai_parse_reminder: answer });
    const { result } = renderHook(() => useAiParse());
    const { settled } = await startParse(result, 'late');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(21_900);
    });
    expect(result.current.parsing).toBe(true);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(200);
    });
    expect(result.current.parsing).toBe(false);
    expect(result.current.parseError).toEqual({ message: AI_TIMEOUT_MESSAGE });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1_000);
      pending[0].resolve({ title: 'Late', dueAtIso: '2026-06-01T09:00:00.000Z' });
    });
    expect(await settled).toBeNull();
    expect(result.current.preview).toBeNull();
    expect(result.current.parseError).toEqual({ message: AI_TIMEOUT_MESSAGE });
  });

  it('a failure is normalised and keeps its diagnostic', async () => {
    installFakeBridge({
      ai_parse_reminder: { err: { message: 'Error: The AI provider rejected the key', diagnostic: 'HTTP 401: bad key' } },
    });
    const { result } = renderHook(() => useAiParse());
    await (await startParse(result, 'x')).settled;
    expect(result.current.parsing).toBe(false);
    expect(result.current.parseError).toEqual({ message: 'The AI provider rejected the key', diagnostic: 'HTTP 401: bad key' });
  });

  it('an answer with an empty title makes no preview and no error', async () => {
    installFakeBridge({ ai_parse_reminder: { ok: { title: '', dueAtIso: '2026-06-01T09:00:00.000Z' } } });
    const { result } = renderHook(() => useAiParse());
    await (await startParse(result, 'x')).settled;
    expect(result.current).toMatchObject({ parsing: false, preview: null, parseError: null });
  });

  it('outside the desktop runtime answers nothing and sends nothing', async () => {
    const { result } = renderHook(() => useAiParse());
    let answer: unknown = 'unset';
    await act(async () => {
      answer = await result.current.parseReminder('x');
    });
    expect(answer).toBeNull();
    expect(result.current.parsing).toBe(false);
  });

  it('switches AI mode on the first time the default says so, and only then', () => {
    const { result, rerender } = renderHook(({ on }) => useAiParse(on), { initialProps: { on: false } });
    expect(result.current.aiEnabled).toBe(false);
    rerender({ on: true });
    expect(result.current.aiEnabled).toBe(true);
    act(() => result.current.setAiEnabled(false));
    rerender({ on: false });
    rerender({ on: true });
    expect(result.current.aiEnabled).toBe(false);
  });
});

describe('choiceForInstant', () => {
  it.each([
    ['30 min 40 s ahead picks "30 min"', NOW + 30 * 60_000 + 40_000, 2],
    ['59 s off "5 min" still picks it', NOW + 5 * 60_000 - 59_000, 0],
    ['tomorrow 09:00 picks the morning', new Date(2026, 5, 2, 9, 0).getTime(), 5],
  ])('%s', (_, due, choice) => {
    expect(choiceForInstant(due, NOW)).toEqual({ choice, customLocal: null });
  });

  it('45 minutes ahead is a custom time', () => {
    const due = NOW + 45 * 60_000;
    const d = new Date(due);
    const text = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}T${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
    expect(choiceForInstant(due, NOW)).toEqual({ choice: 'custom', customLocal: text });
  });
});
