import { afterAll, beforeAll } from 'vitest';
import { fileURLToPath } from 'node:url';
import { launchChromium, type BrowserSession } from './chromium';
import { serveFolder, type StaticServer } from './staticServer';

export type ColorScheme = 'dark' | 'light';

/** The folder `npm run build` writes. */
export const DIST = fileURLToPath(new URL('../../../dist', import.meta.url));

export interface BuiltPage {
  server: () => StaticServer;
  /** The Chromium started with that preferred colour scheme; only the schemes asked for exist. */
  browser: (scheme?: ColorScheme) => BrowserSession;
}

/**
 * Serves the built page and starts one Chromium per colour scheme for the whole file; both are
 * torn down after its last test. The getters are valid inside tests, once the set-up has run.
 */
export function useBuiltPage(schemes: ColorScheme[] = ['dark']): BuiltPage {
  let server: StaticServer | undefined;
  const sessions: Partial<Record<ColorScheme, BrowserSession>> = {};

  beforeAll(async () => {
    server = await serveFolder(DIST);
    const launched = await Promise.all(schemes.map((scheme) => launchChromium(scheme)));
    schemes.forEach((scheme, i) => (sessions[scheme] = launched[i]));
  });

  afterAll(async () => {
    for (const session of Object.values(sessions)) await session?.close();
    await server?.close();
  });

  return {
    server: () => {
      if (!server) throw new Error('the built page is served only once the set-up has run');
      return server;
    },
    browser: (scheme = 'dark') => {
      const session = sessions[scheme];
      if (!session) throw new Error(`no Chromium was started for the ${scheme} scheme`);
      return session;
    },
  };
}
