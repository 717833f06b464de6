import { useRef, useState, type InputHTMLAttributes, type Ref, type RefCallback } from 'react';
import { invoke } from '../bridge';

export interface ClearableInputProps
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'> {
  value: string;
  /** Receives the field's new text, from typing, the clear button or a paste. */
  onChange: (value: string) => void;
  inputRef?: Ref<HTMLInputElement>;
}

function setRef<T>(ref: Ref<T> | undefined, value: T | null): void {
  if (typeof ref === 'function') ref(value);
  else if (ref) (ref as { current: T | null }).current = value;
}

function setFieldValue(field: HTMLInputElement, value: string, caret: number): void {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set?.call(field, value);
  try {
    field.setSelectionRange(caret, caret);
  } catch {
    // Some input types have no caret.
  }
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

function PasteIcon() {
  return (
    <svg width="11" height="13" viewBox="0 0 11 13" fill="none" aria-hidden="true">
      <rect x="0.75" y="1.75" width="9.5" height="10.5" rx="1.5" stroke="currentColor" strokeWidth="1.2" />
      <rect x="3" y="0.6" width="5" height="2.4" rx="0.8" stroke="currentColor" strokeWidth="1.1" />
    </svg>
  );
}

function ClearIcon() {
  return (
    <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
      <path d="M2 2l6 6M8 2l-6 6" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" />
    </svg>
  );
}

/** A text field with a paste button while focused and a clear button while it holds text. */
export function ClearableInput({
  value,
  onChange,
  inputRef,
  className,
  disabled,
  onFocus,
  onBlur,
  style,
  ...rest
}: ClearableInputProps) {
  const fieldRef = useRef<HTMLInputElement | null>(null);
  const [focused, setFocused] = useState(false);
  const hasValue = value !== '';
  const showPaste = focused && !disabled;
  const showClear = hasValue && !disabled;

  const attach: RefCallback<HTMLInputElement> = (el) => {
    fieldRef.current = el;
    setRef(inputRef, el);
  };

  let paddingRight: string | undefined;
  if (focused && hasValue) paddingRight = '4rem';
  else if (focused) paddingRight = '2rem';
  else if (hasValue) paddingRight = '2.4rem';

  const paste = () => {
    const field = fieldRef.current;
    if (!field) return;
    field.focus();
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? field.value.length;
    invoke<string | null>('read_clipboard').then(
      (text) => {
        if (typeof text !== 'string' || text === '') return;
        const current = field.value;
        setFieldValue(field, current.slice(0, start) + text + current.slice(end), start + text.length);
      },
      () => {},
    );
  };

  const clear = () => {
    const field = fieldRef.current;
    if (!field) return;
    setFieldValue(field, '', 0);
    field.focus();
  };

  return (
    <div className="clearable-input">
      <input
        {...rest}
        ref={attach}
        className={className ? `clearable-input__field ${className}` : 'clearable-input__field'}
        value={value}
        disabled={disabled}
        style={paddingRight ? { ...style, paddingRight } : style}
        onChange={(e) => onChange(e.target.value)}
        onFocus={(e) => {
          setFocused(true);
          onFocus?.(e);
        }}
        onBlur={(e) => {
          setFocused(false);
          onBlur?.(e);
        }}
      />
      {showPaste && (
        <button
          type="button"
          className="clearable-input__paste"
          aria-label="Paste from clipboard"
          tabIndex={-1}
          style={hasValue ? { right: '2.35rem' } : undefined}
          // Keeps the focus in the field, so the button stays while it is pressed.
          onMouseDown={(e) => e.preventDefault()}
          onClick={paste}
        >
          <PasteIcon />
        </button>
      )}
      {showClear && (
        <button
          type="button"
          className="clearable-input__clear"
          aria-label="Clear input"
          tabIndex={-1}
          onMouseDown={(e) => e.preventDefault()}
          onClick={clear}
        >
          <ClearIcon />
        </button>
      )}
    </div>
  );
}
