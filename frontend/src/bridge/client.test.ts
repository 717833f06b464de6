import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { invoke, isDesktopRuntime, listen, NO_RUNTIME_ERROR } from './client';
import type { BridgeEvent } from './runtime';

describe('bridge client', () => {
  it('outside the desktop runtime rejects every call and reaches nothing', async () => {
    expect(isDesktopRuntime()).toBe(false);
    await expect(invoke('list_tasks')).rejects.toBe(NO_RUNTIME_ERROR);
    await expect(listen('due-reminder', () => {})).rejects.toBe(NO_RUNTIME_ERROR);
  });

  it('notices a bridge installed after the module loaded', () => {
    expect(isDesktopRuntime()).toBe(false);
    installFakeBridge();
    expect(isDesktopRuntime()).toBe(true);
  });

  it('passes the command, an empty argument object by default, and the answer through', async () => {
    const fake = installFakeBridge({ list_tasks: { ok: [] }, snooze_task: (args) => ({ id: args.id }) });
    await expect(invoke('list_tasks')).resolves.toEqual([]);
    await expect(invoke('snooze_task', { id: 'a', minutes: 5 })).resolves.toEqual({ id: 'a' });
    expect(fake.calls).toEqual([
      { cmd: 'list_tasks', args: {} },
      { cmd: 'snooze_task', args: { id: 'a', minutes: 5 } },
    ]);
  });

  it.each([
    ['a text', 'no pasteboard'],
    ['an AI failure object', { message: 'parse failed', diagnostic: 'status 500' }],
  ])('rejects with the error value exactly as the host gave it: %s', async (_name, err) => {
    installFakeBridge({ write_clipboard: { err } });
    await expect(invoke('write_clipboard', { text: 'x' })).rejects.toEqual(err);
  });

  it('delivers events to the handler until it unlistens', async () => {
    const fake = installFakeBridge();
    const seen: BridgeEvent<string>[] = [];
    const stop = await listen<string>('shortcut-updated', (e) => seen.push(e));
    fake.dispatch('shortcut-updated', 'CmdOrCtrl+K');
    stop();
    fake.dispatch('shortcut-updated', 'CmdOrCtrl+J');
    expect(seen).toEqual([{ event: 'shortcut-updated', id: 1, payload: 'CmdOrCtrl+K' }]);
    expect(fake.unlisten).toHaveBeenCalledWith('shortcut-updated');
    expect(fake.listeners()).toEqual([]);
  });
});
