import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DueDatetimeEdit } from './DueDatetimeEdit';

function Bound({ initial, variant }: { initial: string; variant?: 'edit' | 'add' }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <DueDatetimeEdit value={value} onChange={setValue} variant={variant} />
      <output>{value || '(empty)'}</output>
    </>
  );
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-15T10:20:30'));
});
afterEach(() => vi.useRealTimers());

const value = () => screen.getByRole('status').textContent;
const day = (n: number) =>
  screen.getAllByRole('button').find((b) => b.classList.contains('due-datetime-day') && b.textContent === String(n))!;

describe('DueDatetimeEdit', () => {
  it('edit variant: no value offers "Set due", which sets the next whole minute; "Clear due time" empties it', () => {
    render(<Bound initial="" />);
    expect(screen.getByText('No due time')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Set due' }));
    expect(value()).toBe('2026-12-15T10:21');
    fireEvent.click(screen.getByRole('button', { name: 'Clear due time' }));
    expect(value()).toBe('(empty)');
  });

  it('add variant: fills an empty value at once, has no clear button and refuses past days', () => {
    render(<Bound initial="" variant="add" />);
    expect(value()).toBe('2026-12-15T10:21');
    expect(screen.queryByRole('button', { name: 'Clear due time' })).toBeNull();
    expect(day(14)).toBeDisabled();
    expect(day(14)).toHaveClass('is-past');
    expect(day(15)).toHaveClass('is-today', 'is-selected');
    fireEvent.click(day(20));
    expect(value()).toBe('2026-12-20T10:21');
  });

  it('lays December 2026 out from Tuesday in 42 cells and steps across the year', () => {
    render(<Bound initial="2026-12-31T23:05" />);
    const grid = screen.getByRole('group', { name: 'Choose day' });
    expect(grid.children).toHaveLength(42);
    expect([...grid.children].slice(0, 3).map((c) => c.textContent)).toEqual(['', '', '1']);
    fireEvent.click(screen.getByRole('button', { name: 'Next month' }));
    expect(screen.getByText(/January.*2027/)).toHaveClass('due-datetime-cal-title');
    fireEvent.click(day(4));
    expect(value()).toBe('2027-01-04T23:05');
    fireEvent.click(screen.getByRole('button', { name: 'Previous month' }));
    fireEvent.click(screen.getByRole('button', { name: 'Previous month' }));
    // The shown month followed the value to January.
    expect(screen.getByText(/November.*2026/)).toBeInTheDocument();
  });

  it('changing the hour in a shorter month keeps a real date', () => {
    render(<Bound initial="2027-01-31T08:00" />);
    fireEvent.click(screen.getByRole('button', { name: 'Next month' }));
    fireEvent.change(screen.getByRole('combobox', { name: 'Hour' }), { target: { value: '9' } });
    expect(value()).toBe('2027-02-28T09:00');
  });
});
