import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import { ClearableInput } from './ClearableInput';

function Owner({ initial = '', disabled = false }: { initial?: string; disabled?: boolean }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <ClearableInput aria-label="title" className="qm-input" value={value} onChange={setValue} disabled={disabled} />
      <output aria-label="owner">{value}</output>
    </>
  );
}

const field = () => screen.getByLabelText('title') as HTMLInputElement;
const owner = () => screen.getByLabelText('owner').textContent;
const paste = () => screen.queryByRole('button', { name: 'Paste from clipboard' });
const clear = () => screen.queryByRole('button', { name: 'Clear input' });

describe('ClearableInput', () => {
  it('wraps the field and keeps the caller\'s classes and properties', () => {
    render(<Owner />);
    expect(field()).toHaveClass('clearable-input__field', 'qm-input');
    expect(field().parentElement).toHaveClass('clearable-input');
  });

  it('shows paste only while focused and clear only while it holds text, with the padding to match', () => {
    render(<Owner initial="abc" />);
    expect(paste()).toBeNull();
    expect(clear()).not.toBeNull();
    expect(field().style.paddingRight).toBe('2.4rem');
    fireEvent.focus(field());
    expect(paste()).not.toBeNull();
    expect(paste()).toHaveAttribute('tabindex', '-1');
    expect(field().style.paddingRight).toBe('4rem');
    fireEvent.click(clear()!);
    expect(owner()).toBe('');
    expect(clear()).toBeNull();
    expect(field().style.paddingRight).toBe('2rem');
    expect(document.activeElement).toBe(field());
  });

  it('paste inserts the clipboard text at the caret and tells the owner', async () => {
    installFakeBridge({ read_clipboard: { ok: 'XY' } });
    render(<Owner initial="abcd" />);
    field().focus();
    fireEvent.focus(field());
    field().setSelectionRange(2, 2);
    await act(async () => fireEvent.click(paste()!));
    expect(owner()).toBe('abXYcd');
    expect(field().selectionStart).toBe(4);
  });

  it('shows no buttons while disabled', () => {
    render(<Owner initial="abc" disabled />);
    fireEvent.focus(field());
    expect(paste()).toBeNull();
    expect(clear()).toBeNull();
  });
});
