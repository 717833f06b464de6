import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeAnswer } from '../test/fakeBridge';
import { useAutoUpdate } from './useAutoUpdate';

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i += 1) await Promise.resolve();
  });
}

afterEach(() => vi.restoreAllMocks());

describe('self-update', () => {
  it('checks once with no options and stops when nothing is offered', async () => {
    const fake = installFakeBridge({ 'plugin:updater|check': { ok: null } });
    renderHook(() => useAutoUpdate());
    await flush();
    expect(fake.calls).toEqual([{ cmd: 'plugin:updater|check', args: {} }]);
  });

  it('installs an offered update and restarts', async () => {
    const fake = installFakeBridge({
      'plugin:updater|check': { ok: { rid: 7, version: '1.2.0' } },
      'plugin:updater|download_and_install': { ok: null },
      'plugin:process|restart': { ok: null },
    });
    renderHook(() => useAutoUpdate());
    await flush();
    expect(fake.commands()).toEqual([
      'plugin:updater|check',
      'plugin:updater|download_and_install',
      'plugin:process|restart',
    ]);
    expect(fake.calls[1].args).toMatchObject({ rid: 7 });
  });

  it.each<[string, Record<string, FakeAnswer>]>([
    ['the check fails', { 'plugin:updater|check': { err: 'offline' } }],
    [
      'the install fails',
      { 'plugin:updater|check': { ok: { rid: 1 } }, 'plugin:updater|download_and_install': { err: 'bad signature' } },
    ],
  ])('never restarts when %s, and logs one line', async (_name, answers) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const fake = installFakeBridge(answers);
    renderHook(() => useAutoUpdate());
    await flush();
    expect(fake.commands()).not.toContain('plugin:process|restart');
    expect(log).toHaveBeenCalledTimes(1);
    expect(String(log.mock.calls[0][0])).toMatch(/^update check failed/);
  });

  it('does not install when the page went away during the check', async () => {
    let answer!: (value: unknown) => void;
    const fake = installFakeBridge({ 'plugin:updater|check': () => new Promise((r) => (answer = r)) });
    const hook = renderHook(() => useAutoUpdate());
    hook.unmount();
    answer({ rid: 1 });
    await flush();
    expect(fake.commands()).toEqual(['plugin:updater|check']);
  });

  it('checks nothing outside the desktop runtime', async () => {
    const log = vi.spyOn(console, 'error');
    renderHook(() => useAutoUpdate());
    await flush();
    expect(log).not.toHaveBeenCalled();
  });
});
