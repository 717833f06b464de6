import type { InputHTMLAttributes, Ref } from 'react';

export interface ClearableInputProps
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'> {
  value: string;
  onChange: (value: string) => void;
  inputRef?: Ref<HTMLInputElement>;
}

/** A text field with a clear button and a paste button. Placeholder: the bare field. */
export function ClearableInput({ value, onChange, inputRef, ...rest }: ClearableInputProps) {
  return <input {...rest} ref={inputRef} value={value} onChange={(e) => onChange(e.target.value)} />;
}
