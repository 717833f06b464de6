import { vi } from 'vitest';
import type { BridgeEvent, QuillomoreBridge, UnlistenFn } from '../bridge/runtime';

/** A canned answer: a value to resolve with, an error value to reject with, or a function of the args. */
export type FakeAnswer =
  | { ok: unknown }
  | { err: unknown }
  | ((args: Record<string, unknown>) => unknown | Promise<unknown>);

export interface FakeBridge {
  /** Every command in the order the page sent it, listens included as `plugin:event|listen`. */
  calls: Array<{ cmd: string; args: Record<string, unknown> }>;
  /** Commands only, without the event plumbing. */
  commands: () => string[];
  answers: Record<string, FakeAnswer>;
  dispatch: (event: string, payload: unknown) => void;
  listeners: () => string[];
  unlisten: ReturnType<typeof vi.fn>;
}

/** Installs a fake `window.__quillomore`; the test setup removes it after each test. */
export function installFakeBridge(answers: Record<string, FakeAnswer> = {}): FakeBridge {
  const handlers = new Map<string, Set<(e: BridgeEvent) => void>>();
  const calls: FakeBridge['calls'] = [];
  const unlisten = vi.fn();
  let nextId = 1;

  const invoke = async (cmd: string, args: Record<string, unknown> = {}) => {
    calls.push({ cmd, args });
    const answer = fake.answers[cmd];
    if (answer === undefined) throw `Command ${cmd} not found`;
    if (typeof answer === 'function') return answer(args);
    if ('err' in answer) throw answer.err;
    return answer.ok;
  };

  const bridge: QuillomoreBridge = {
    invoke,
    async listen(event, handler): Promise<UnlistenFn> {
      calls.push({ cmd: 'plugin:event|listen', args: { event } });
      const set = handlers.get(event) ?? new Set();
      set.add(handler);
      handlers.set(event, set);
      return () => {
        set.delete(handler);
        unlisten(event);
      };
    },
    dispatch(event, payload) {
      for (const handler of handlers.get(event) ?? []) handler({ event, id: nextId++, payload });
    },
  };

  const fake: FakeBridge = {
    calls,
    commands: () => calls.filter((c) => !c.cmd.startsWith('plugin:event|')).map((c) => c.cmd),
    answers,
    dispatch: bridge.dispatch,
    listeners: () => [...handlers].filter(([, set]) => set.size > 0).map(([event]) => event),
    unlisten,
  };
  window.__quillomore = bridge;
  return fake;
}
