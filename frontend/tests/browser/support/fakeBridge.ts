import type { Page } from 'playwright-core';

/** One recorded call of the page: a command and its argument object. */
export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

/**
 * Answers per command: `{ ok: value }` resolves, `{ err: value }` rejects.
 * A command missing from the table rejects as the host would.
 */
export type AnswerTable = Record<string, { ok: unknown } | { err: unknown }>;

interface FakeWindow {
  __quillomore?: unknown;
  __fakeBridge: { calls: RecordedCall[]; listeners: Record<string, Array<(e: unknown) => void>> };
}

// Runs inside the page before any of its own script, so it must be self-contained.
function installFakeBridge(answers: AnswerTable) {
  const w = window as unknown as FakeWindow;
  const state: FakeWindow['__fakeBridge'] = { calls: [], listeners: {} };
  w.__fakeBridge = state;
  let nextId = 1;
  const invoke = (cmd: string, args: Record<string, unknown> = {}) => {
    state.calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
    const answer = answers[cmd];
    if (!answer) return Promise.reject(`Command ${cmd} not found`);
    return 'ok' in answer ? Promise.resolve(answer.ok) : Promise.reject(answer.err);
  };
  const listen = async (event: string, handler: (e: unknown) => void) => {
    const id = nextId++;
    await invoke('plugin:event|listen', { event });
    (state.listeners[event] ??= []).push(handler);
    return () => {
      state.listeners[event] = (state.listeners[event] ?? []).filter((h) => h !== handler);
      void invoke('plugin:event|unlisten', { event, id });
    };
  };
  const dispatch = (event: string, payload: unknown) => {
    for (const handler of state.listeners[event] ?? []) handler({ event, id: nextId++, payload });
  };
  w.__quillomore = Object.freeze({ invoke, listen, dispatch });
}

export async function addFakeBridge(page: Page, answers: AnswerTable): Promise<void> {
  await page.addInitScript(installFakeBridge, answers);
}

export function recordedCalls(page: Page): Promise<RecordedCall[]> {
  return page.evaluate(() => (window as unknown as FakeWindow).__fakeBridge.calls);
}

export function dispatchEvent(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(
    ([name, value]) => {
      (window as unknown as { __quillomore: { dispatch: (e: string, p: unknown) => void } }).__quillomore.dispatch(
        name as string,
        value,
      );
    },
    [event, payload] as const,
  );
}
