import type { Page } from 'playwright-core';

export interface PageWatch {
  consoleErrors: string[];
  requests: string[];
}

/** Collects console errors, uncaught exceptions and every request the page makes. */
export function watchPage(page: Page): PageWatch {
  const watch: PageWatch = { consoleErrors: [], requests: [] };
  page.on('console', (msg) => {
    if (msg.type() !== 'error') return;
    // The page shell names an icon that the app never serves; its 404 is expected.
    if (new URL(msg.location().url || 'about:blank').pathname === '/favicon.png') return;
    watch.consoleErrors.push(msg.text());
  });
  page.on('pageerror', (err) => watch.consoleErrors.push(String(err)));
  page.on('request', (req) => watch.requests.push(req.url()));
  return watch;
}
