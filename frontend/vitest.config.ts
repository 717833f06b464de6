import { defineConfig } from 'vitest/config';

// Local-time rules (midnight, snooze deadlines, due labels) are tested in a zone
// with a daylight-saving change; workers inherit the variable from here.
process.env.TZ = 'Europe/Berlin';

export default defineConfig({
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./src/test/setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
    env: { TZ: 'Europe/Berlin' },
  },
});
