import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Toast } from './Toast';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('Toast', () => {
  it('a new message keeps the first deadline and calls the latest dismiss', () => {
    const first = vi.fn();
    const latest = vi.fn();
    const view = render(<Toast visible message="Copied 2 reminders to clipboard" onDismiss={first} />);
    expect(screen.getByRole('status')).toHaveTextContent('Copied 2 reminders to clipboard');
    act(() => vi.advanceTimersByTime(2000));
    view.rerender(<Toast visible message="Copied 3 reminders to clipboard" onDismiss={latest} />);
    expect(screen.getByRole('status')).toHaveTextContent('Copied 3 reminders to clipboard');
    act(() => vi.advanceTimersByTime(499));
    expect(latest).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(first).not.toHaveBeenCalled();
    expect(latest).toHaveBeenCalledTimes(1);
  });

  it('honours a given duration and shows nothing while hidden', () => {
    const dismiss = vi.fn();
    const view = render(<Toast visible={false} message="x" onDismiss={dismiss} duration={500} />);
    expect(screen.queryByRole('status')).toBeNull();
    view.rerender(<Toast visible message="x" onDismiss={dismiss} duration={500} />);
    act(() => vi.advanceTimersByTime(500));
    expect(dismiss).toHaveBeenCalledTimes(1);
  });
});
