import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HoldButton } from './HoldButton';

const TIMERS = ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'Date'] as const;

function setReducedMotion(reduce: boolean) {
  window.matchMedia = ((query: string) => ({
    matches: reduce && query.includes('reduce'),
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: [...TIMERS] });
  setReducedMotion(false);
});
afterEach(() => vi.useRealTimers());

const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

function renderHold() {
  const onComplete = vi.fn();
  render(
    <HoldButton holdMs={900} onComplete={onComplete} aria-label="Complete reminder">
      Complete
    </HoldButton>,
  );
  return { onComplete, button: screen.getByRole('button', { name: 'Complete reminder' }) };
}

describe('HoldButton', () => {
  it.each([
    ['mouse', (b: HTMLElement) => fireEvent.mouseDown(b), (b: HTMLElement) => fireEvent.mouseUp(b)],
    ['mouse leaving', (b: HTMLElement) => fireEvent.mouseDown(b), (b: HTMLElement) => fireEvent.mouseLeave(b)],
    ['Enter', (b: HTMLElement) => fireEvent.keyDown(b, { key: 'Enter' }), (b: HTMLElement) => fireEvent.keyUp(b, { key: 'Enter' })],
    ['Space', (b: HTMLElement) => fireEvent.keyDown(b, { key: ' ' }), (b: HTMLElement) => fireEvent.keyUp(b, { key: ' ' })],
  ])('a %s release at 850 of 900 ms completes nothing and empties the fill', (_, press, release) => {
    const { onComplete, button } = renderHold();
    press(button);
    advance(850);
    expect(button).toHaveClass('hold-btn--holding');
    release(button);
    expect(button.className).not.toMatch(/hold-btn--(holding|done)/);
    expect(button.querySelector('.hold-btn__fill')).toBeNull();
    advance(2000);
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('a full hold completes once, shows done, then returns to idle', () => {
    const { onComplete, button } = renderHold();
    fireEvent.mouseDown(button);
    advance(200);
    expect(screen.getByText('hold')).toHaveClass('hold-btn__hint');
    advance(750);
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(button).toHaveClass('hold-btn--done');
    expect(screen.queryByText('hold')).toBeNull();
    // Presses while done are ignored; the done state lasts half a second.
    fireEvent.mouseDown(button);
    advance(400);
    expect(button).toHaveClass('hold-btn--done');
    advance(200);
    expect(button.className).not.toContain('hold-btn--done');
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('key auto-repeat does not restart a keyboard hold', () => {
    const { onComplete, button } = renderHold();
    fireEvent.keyDown(button, { key: 'Enter' });
    for (let t = 0; t < 9; t += 1) {
      advance(100);
      fireEvent.keyDown(button, { key: 'Enter', repeat: true });
    }
    advance(100);
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('other keys do nothing', () => {
    const { onComplete, button } = renderHold();
    fireEvent.keyDown(button, { key: 'a' });
    advance(1000);
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('with reduced motion one press completes at once', () => {
    setReducedMotion(true);
    const { onComplete, button } = renderHold();
    fireEvent.mouseDown(button);
    expect(onComplete).toHaveBeenCalledTimes(1);
  });
});
