import type { Page } from 'playwright-core';

/** One recorded call of the page: a command and its argument object. */
export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

/**
 * Answers per command: `{ ok: value }` resolves, `{ err: value }` rejects, after
 * `delayMs` when given. A command missing from the table rejects as the host would.
 * Subscriptions (`plugin:event|listen` and `|unlisten`) are recorded and always confirmed.
 */
export type Answer = ({ ok: unknown } | { err: unknown }) & { delayMs?: number };
export type AnswerTable = Record<string, Answer>;

interface FakeState {
  calls: RecordedCall[];
  answers: AnswerTable;
  listeners: Record<string, Array<(e: unknown) => void>>;
}

interface FakeWindow {
  __quillomore?: unknown;
  __fakeBridge: FakeState;
}

// Runs inside the page before any of its own script, so it must be self-contained.
function installFakeBridge(answers: AnswerTable) {
  const w = window as unknown as FakeWindow;
  const state: FakeState = { calls: [], answers, listeners: {} };
  w.__fakeBridge = state;
  let nextId = 1;
  const invoke = (cmd: string, args: Record<string, unknown> = {}) => {
    state.calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
    if (cmd.startsWith('plugin:event|')) return Promise.resolve(null);
    const answer = state.answers[cmd];
    if (!answer) return Promise.reject(`Command ${cmd} not found`);
    return new Promise((resolve, reject) => {
      const settle = () => ('ok' in answer ? resolve(answer.ok) : reject(answer.err));
      if (answer.delayMs) setTimeout(settle, answer.delayMs);
      else settle();
    });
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

/** Changes one command's answer while the page runs. */
export function setAnswer(page: Page, cmd: string, answer: Answer): Promise<void> {
  return page.evaluate(
    ([name, value]) => {
      (window as unknown as FakeWindow).__fakeBridge.answers[name as string] = value as Answer;
    },
    [cmd, answer] as const,
  );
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
