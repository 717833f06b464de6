import { describe, expect, it } from 'vitest';
import { previewDueLine } from './AiPreviewCard';

const NOW = Date.UTC(2026, 5, 1, 8, 0);
const ahead = (ms: number) => new Date(NOW + ms).toISOString();

describe('previewDueLine', () => {
  it.each([
    [ahead(-1), 'Now'],
    [ahead(0), 'Now'],
    [ahead(20_000), '0 min'],
    [ahead(45 * 60_000 + 29_000), '45 min'],
    [ahead(90 * 60_000), '1h 30m'],
    [ahead(25 * 3_600_000), '1d 1h'],
    [ahead(48 * 3_600_000 + 20 * 60_000), '2d'],
  ])('%s reads %s', (due, duration) => {
    const line = previewDueLine(due, NOW);
    expect(line.duration).toBe(duration);
    expect(line.date === null).toBe(duration === 'Now');
  });
});
