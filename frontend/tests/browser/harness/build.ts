import { build } from 'vite';
import { fileURLToPath } from 'node:url';

export const HARNESS_DIST = fileURLToPath(new URL('../../../test-results/screens-harness', import.meta.url));

/** Builds the screens' stand-in page once per run. */
export async function buildHarness(): Promise<string> {
  await build({
    configFile: false,
    root: fileURLToPath(new URL('.', import.meta.url)),
    base: '/',
    publicDir: false,
    logLevel: 'error',
    build: {
      outDir: HARNESS_DIST,
      emptyOutDir: true,
      rollupOptions: {
        onwarn(warning, warn) {
          if (warning.code === 'MODULE_LEVEL_DIRECTIVE') return;
          warn(warning);
        },
      },
    },
  });
  return HARNESS_DIST;
}
