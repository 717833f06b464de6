import { readdir, readFile } from 'node:fs/promises';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { DIST as dist } from './support/builtPage';

// Sorted by extension first: the content hashes in the names must not decide the order.
async function filesUnder(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  const rank = (path: string) => ['.css', '.js', '.html'].findIndex((ext) => path.endsWith(ext));
  return entries
    .filter((e) => e.isFile())
    .map((e) => relative(dist, join(e.parentPath, e.name)))
    .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
}

describe('the build output', () => {
  it('is exactly one page, one style sheet and one script module', async () => {
    const files = await filesUnder(dist);
    expect(files).toHaveLength(3);
    expect(files[0]).toMatch(/^assets\/index-[\w-]+\.css$/);
    expect(files[1]).toMatch(/^assets\/index-[\w-]+\.js$/);
    expect(files[2]).toBe('index.html');
  });

  it('names both assets in the page shell, in order, after the nonce-carrying style', async () => {
    const html = await readFile(join(dist, 'index.html'), 'utf8');
    const [css, js] = (await filesUnder(dist)).slice(0, 2);
    const order = [
      '<!doctype html>',
      '<html lang="en">',
      '<meta charset="UTF-8"',
      '<link rel="icon" type="image/png" href="/favicon.png"',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0"',
      '<meta name="description" content="Quillomore — ',
      '<title>Quillomore</title>',
      '<style nonce="__QUILLOMORE_STYLE_NONCE__">',
      `<script type="module" crossorigin src="/${js}"></script>`,
      `<link rel="stylesheet" crossorigin href="/${css}">`,
      '<div id="root"></div>',
    ];
    let at = 0;
    for (const piece of order) {
      const found = html.indexOf(piece, at);
      expect(found, piece).toBeGreaterThanOrEqual(at);
      at = found + piece.length;
    }
    expect(html.match(/<script/g)).toHaveLength(1);
  });

  it('keeps the script self-contained: no further imports', async () => {
    const [, js] = await filesUnder(dist);
    const code = await readFile(join(dist, js), 'utf8');
    expect(code).not.toMatch(/\bimport\s*\(/);
    expect(code).not.toMatch(/^\s*import\s/m);
  });
});
