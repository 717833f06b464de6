import { defineConfig } from 'vitest/config';

// Drives the built page in a real Chromium; `npm run test:browser` builds first.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['tests/browser/**/*.test.ts'],
    testTimeout: 30_000,
    hookTimeout: 30_000,
    fileParallelism: false,
  },
});
