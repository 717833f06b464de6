import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ShortcutRecorder } from './ShortcutRecorder';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const key = (k: string, code: string, mods: object = {}) => fireEvent.keyDown(window, { key: k, code, ...mods });
const pill = () => document.querySelector('.shortcut-pill') as HTMLButtonElement;
const recordingMark = () => document.documentElement.dataset.shortcutRecording;

function setup(onSave = vi.fn(async (_s: string) => {}), conflict: string | null = null) {
  const view = render(<ShortcutRecorder shortcut="CmdOrCtrl+Shift+Space" conflict={conflict} onSave={onSave} />);
  return { onSave, view };
}

describe('ShortcutRecorder', () => {
  it('records a combination and saves it 1,000 ms after the last press', async () => {
    const { onSave } = setup();
    expect(pill()).toHaveTextContent('Ctrl Shift Space');
    fireEvent.click(pill());
    expect(pill()).toHaveTextContent('Press keys...');
    expect(pill()).toHaveClass('recording');
    expect(recordingMark()).toBe('true');

    key('Shift', 'ShiftLeft', { shiftKey: true });
    expect(pill()).toHaveTextContent('Press keys...');
    key('k', 'KeyK', { metaKey: true });
    act(() => vi.advanceTimersByTime(600));
    key('j', 'KeyJ', { metaKey: true });
    expect(pill()).toHaveTextContent('Cmd J');
    await act(async () => vi.advanceTimersByTime(999));
    expect(onSave).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(1));
    expect(onSave.mock.calls).toEqual([['Meta+J']]);
    expect(pill()).not.toHaveClass('recording');
    expect(recordingMark()).toBeUndefined();
  });

  it('Escape cancels the pending combination and its save', async () => {
    const { onSave } = setup();
    fireEvent.click(pill());
    key('K', 'KeyK', { metaKey: true, shiftKey: true });
    const escape = new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true });
    const outside = vi.fn();
    window.addEventListener('keydown', outside);
    act(() => void window.dispatchEvent(escape));
    window.removeEventListener('keydown', outside);
    expect(escape.defaultPrevented).toBe(true);
    expect(outside).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(5000));
    expect(onSave).not.toHaveBeenCalled();
    expect(pill()).toHaveTextContent('Ctrl Shift Space');
    expect(recordingMark()).toBeUndefined();
  });

  it('Enter saves a pending combination at once; Enter with nothing pending becomes the combination', async () => {
    const { onSave } = setup();
    fireEvent.click(pill());
    key('F5', 'F5');
    await act(async () => void key('Enter', 'Enter'));
    expect(onSave.mock.calls).toEqual([['F5']]);

    fireEvent.click(pill());
    key('Enter', 'Enter');
    expect(pill()).toHaveTextContent('Enter');
    await act(async () => vi.advanceTimersByTime(1000));
    expect(onSave.mock.calls).toEqual([['F5'], ['Enter']]);
  });

  it.each([
    ['a refusal by the core (a plain text)', 'global shortcut error: taken', 'Could not save shortcut'],
    ['a thrown error', new Error('Shortcut lock poisoned'), 'Shortcut lock poisoned'],
  ])('after %s shows the error and keeps recording', async (_name, failure, text) => {
    const onSave = vi.fn(async () => {
      throw failure;
    });
    setup(onSave);
    fireEvent.click(pill());
    key('F5', 'F5');
    await act(async () => vi.advanceTimersByTime(1000));
    expect(screen.getByText(text)).toHaveClass('palette-error');
    expect(pill()).toHaveClass('recording');
    expect(recordingMark()).toBe('true');
  });

  it('reads "Saving..." while the save runs', async () => {
    let finish: () => void = () => {};
    setup(vi.fn(() => new Promise<void>((resolve) => (finish = resolve))));
    fireEvent.click(pill());
    key('F5', 'F5');
    await act(async () => vi.advanceTimersByTime(1000));
    expect(pill()).toHaveTextContent('Saving...');
    await act(async () => finish());
    expect(pill()).toHaveTextContent('Ctrl Shift Space');
  });

  it('shows a conflict by its display form; going away while recording drops the mark', () => {
    const { view } = setup(undefined, 'CmdOrCtrl+Shift+Space');
    expect(screen.getByText('Shortcut Ctrl Shift Space is taken. Set a new one.')).toHaveClass('shortcut-conflict-banner');
    fireEvent.click(pill());
    expect(recordingMark()).toBe('true');
    view.unmount();
    expect(recordingMark()).toBeUndefined();
  });

  it('an empty shortcut shows an empty pill', () => {
    render(<ShortcutRecorder shortcut="" onSave={() => {}} />);
    expect(pill()).toHaveTextContent(/^$/);
  });
});

describe('two recorders', () => {
  it('starting one ends the other, so a key press is saved once', async () => {
    const first = vi.fn(async (_s: string) => {});
    const second = vi.fn(async (_s: string) => {});
    render(
      <>
        <ShortcutRecorder shortcut="CmdOrCtrl+Shift+Space" onSave={first} />
        <ShortcutRecorder shortcut="" onSave={second} />
      </>,
    );
    const [a, b] = [...document.querySelectorAll<HTMLButtonElement>('.shortcut-pill')];
    fireEvent.click(a);
    fireEvent.click(b);
    expect(a).not.toHaveClass('recording');
    expect(recordingMark()).toBe('true');
    key('i', 'KeyI', { ctrlKey: true });
    await act(async () => vi.advanceTimersByTime(1000));
    expect(first).not.toHaveBeenCalled();
    expect(second.mock.calls).toEqual([['Control+I']]);
    expect(recordingMark()).toBeUndefined();
  });
});
