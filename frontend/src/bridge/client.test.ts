import { describe, expect, it, vi } from 'vitest';
import { invoke, isDesktopRuntime, listen, NO_RUNTIME_ERROR } from './client';
import type { BridgeEvent, QuillomoreBridge } from './runtime';

function installFakeBridge(answers: Record<string, unknown>) {
  const handlers = new Map<string, (e: BridgeEvent) => void>();
  const unlisten = vi.fn();
  const fake: QuillomoreBridge = {
    invoke: vi.fn(async (cmd: string) => {
      if (!(cmd in answers)) throw `Command ${cmd} not found`;
      return answers[cmd];
    }),
    listen: vi.fn(async (event, handler) => {
      handlers.set(event, handler);
      return unlisten;
    }),
    dispatch: (event, payload) => handlers.get(event)?.({ event, id: 1, payload }),
  };
  window.__quillomore = fake;
  return { fake, unlisten };
}

describe('bridge client', () => {
  it('outside the desktop runtime rejects every call and reaches nothing', async () => {
    expect(isDesktopRuntime()).toBe(false);
    await expect(invoke('list_tasks')).rejects.toBe(NO_RUNTIME_ERROR);
    await expect(listen('due-reminder', () => {})).rejects.toBe(NO_RUNTIME_ERROR);
  });

  it('notices a bridge installed after the module loaded', () => {
    expect(isDesktopRuntime()).toBe(false);
    installFakeBridge({});
    expect(isDesktopRuntime()).toBe(true);
  });

  it('passes the command, an empty argument object by default, and the answer through', async () => {
    const { fake } = installFakeBridge({ list_tasks: [], snooze_task: { id: 'a' } });
    await expect(invoke('list_tasks')).resolves.toEqual([]);
    await expect(invoke('snooze_task', { id: 'a', minutes: 5 })).resolves.toEqual({ id: 'a' });
    expect(fake.invoke).toHaveBeenNthCalledWith(1, 'list_tasks', {});
    expect(fake.invoke).toHaveBeenNthCalledWith(2, 'snooze_task', { id: 'a', minutes: 5 });
  });

  it('rejects with the error value exactly as the host gave it', async () => {
    installFakeBridge({});
    await expect(invoke('nope')).rejects.toBe('Command nope not found');
  });

  it('delivers events to the handler and hands back the unlisten function', async () => {
    const { fake, unlisten } = installFakeBridge({});
    const seen: BridgeEvent<string>[] = [];
    const stop = await listen<string>('shortcut-updated', (e) => seen.push(e));
    fake.dispatch('shortcut-updated', 'CmdOrCtrl+K');
    expect(seen).toEqual([{ event: 'shortcut-updated', id: 1, payload: 'CmdOrCtrl+K' }]);
    stop();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });
});
