import { afterAll, beforeAll } from 'vitest';

/** Runs the enclosing describe block's tests in another time zone, then restores the pinned one. */
export function inTimeZone(zone: string): void {
  let previous: string | undefined;
  beforeAll(() => {
    previous = process.env.TZ;
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = previous;
  });
}
