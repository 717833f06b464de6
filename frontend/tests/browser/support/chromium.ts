import { chromium, type BrowserContext } from 'playwright-core';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface BrowserSession {
  context: BrowserContext;
  close: () => Promise<void>;
}

/** Debian's Chromium with a throw-away profile; nothing is downloaded. */
export async function launchChromium(colorScheme: 'dark' | 'light' = 'dark'): Promise<BrowserSession> {
  const profile = await mkdtemp(join(tmpdir(), 'quillomore-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    colorScheme,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
