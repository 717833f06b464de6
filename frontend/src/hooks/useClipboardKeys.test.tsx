import { act, render, renderHook } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { useClipboardKeys } from './useClipboardKeys';

function Field({ initial, multiline = false }: { initial: string; multiline?: boolean }) {
  useClipboardKeys();
  const [value, setValue] = useState(initial);
  return (
    <>
      {multiline ? (
        <textarea aria-label="field" value={value} onChange={(e) => setValue(e.target.value)} />
      ) : (
        <input aria-label="field" value={value} onChange={(e) => setValue(e.target.value)} />
      )}
      <output aria-label="owner">{value}</output>
    </>
  );
}

function setup(initial: string, [start, end]: [number, number], multiline = false) {
  const view = render(<Field initial={initial} multiline={multiline} />);
  const field = view.getByLabelText('field') as HTMLInputElement;
  field.focus();
  field.setSelectionRange(start, end);
  const owner = () => view.getByLabelText('owner').textContent;
  return { field, owner };
}

function press(key: string, mods: { metaKey?: boolean; ctrlKey?: boolean } = { ctrlKey: true }) {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mods });
  document.activeElement!.dispatchEvent(event);
  return event;
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  });
}

describe('clipboard keys in text fields', () => {
  it.each([[false], [true]])('cut of the middle two of four characters (text area: %s)', async (multiline) => {
    const fake = installFakeBridge({ write_clipboard: { ok: null } });
    const { field, owner } = setup('abcd', [1, 3], multiline);
    let event!: KeyboardEvent;
    act(() => {
      event = press('x', { metaKey: true });
    });
    expect(event.defaultPrevented).toBe(true);
    expect(fake.calls).toEqual([{ cmd: 'write_clipboard', args: { text: 'bc' } }]);
    expect(field.value).toBe('ad');
    expect(owner()).toBe('ad');
    expect([field.selectionStart, field.selectionEnd]).toEqual([1, 1]);
  });

  it('cuts at once, without waiting for the clipboard to answer', () => {
    installFakeBridge({ write_clipboard: () => new Promise(() => {}) });
    const { field } = setup('abcd', [0, 2]);
    act(() => {
      press('x');
    });
    expect(field.value).toBe('cd');
  });

  it('copy puts the selection on the clipboard and leaves the field', () => {
    const fake = installFakeBridge({ write_clipboard: { ok: null } });
    const { field } = setup('hello world', [6, 11]);
    const event = press('C');
    expect(event.defaultPrevented).toBe(true);
    expect(fake.calls).toEqual([{ cmd: 'write_clipboard', args: { text: 'world' } }]);
    expect(field.value).toBe('hello world');
  });

  it.each([['c'], ['x']])('%s with nothing selected lets the key through and calls nothing', (key) => {
    const fake = installFakeBridge({ write_clipboard: { ok: null } });
    const { field } = setup('abcd', [2, 2]);
    expect(press(key).defaultPrevented).toBe(false);
    expect(fake.calls).toEqual([]);
    expect(field.value).toBe('abcd');
  });

  it('paste replaces the selection and puts the caret after the text', async () => {
    installFakeBridge({ read_clipboard: { ok: 'XYZ' } });
    const { field, owner } = setup('abcd', [1, 3]);
    expect(press('v').defaultPrevented).toBe(true);
    await flush();
    expect(field.value).toBe('aXYZd');
    expect(owner()).toBe('aXYZd');
    expect([field.selectionStart, field.selectionEnd]).toEqual([4, 4]);
  });

  it.each([[null], ['']])('paste of %j changes nothing', async (answer) => {
    installFakeBridge({ read_clipboard: { ok: answer } });
    const { field, owner } = setup('abcd', [1, 3]);
    press('v');
    await flush();
    expect(field.value).toBe('abcd');
    expect(owner()).toBe('abcd');
  });

  it('select all selects the whole text', () => {
    installFakeBridge();
    const { field } = setup('abcd', [2, 2]);
    expect(press('a').defaultPrevented).toBe(true);
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, 4]);
  });

  it('ignores keys without Command or Control, and fields that are not text', () => {
    const fake = installFakeBridge({ write_clipboard: { ok: null } });
    setup('abcd', [0, 4]);
    expect(press('c', {}).defaultPrevented).toBe(false);
    const button = document.createElement('button');
    document.body.appendChild(button);
    button.focus();
    expect(press('a').defaultPrevented).toBe(false);
    expect(fake.calls).toEqual([]);
    button.remove();
  });

  it('calls the clipboard even outside the desktop runtime, where the call fails quietly', () => {
    const { field } = setup('abcd', [1, 3]);
    act(() => {
      press('x');
    });
    expect(field.value).toBe('ad');
  });

  it('stops listening when unmounted', () => {
    const fake = installFakeBridge({ write_clipboard: { ok: null } });
    renderHook(() => useClipboardKeys()).unmount();
    const input = document.createElement('input');
    input.value = 'zz';
    document.body.appendChild(input);
    input.focus();
    input.setSelectionRange(0, 2);
    expect(press('c').defaultPrevented).toBe(false);
    expect(fake.calls).toEqual([]);
    input.remove();
  });
});
