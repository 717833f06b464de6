import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { AppShell } from './AppShell';

describe('AppShell', () => {
  it('outside the desktop runtime shows the ambient screen with the capture panel', () => {
    render(<AppShell />);
    expect(screen.getByRole('main', { name: 'Quillomore' })).toBeInTheDocument();
    expect(screen.getByRole('navigation', { name: 'Reminder list views' })).toBeInTheDocument();
  });
});
