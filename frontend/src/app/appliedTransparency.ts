import { clamp, CONTENT_MAX, CONTENT_MIN, VEIL_MAX, VEIL_MIN } from '../settings/transparencyBounds';

/** The surface tokens for a content transparency: more transparency, thinner surfaces. */
export function contentTokens(contentTransparency: number): Record<string, string> {
  const c = clamp(contentTransparency, CONTENT_MIN, CONTENT_MAX);
  return {
    '--qm-surface': `rgba(24, 36, 66, ${(0.97 - 0.28 * c).toFixed(3)})`,
    '--qm-surface-nested': `rgba(24, 36, 66, ${(0.9 - 0.24 * c).toFixed(3)})`,
    '--qm-input': `rgba(20, 30, 56, ${(0.985 - 0.2 * c).toFixed(3)})`,
  };
}

/** The veil tokens for a veil transparency: 1 removes the tint, glow and blur entirely. */
export function veilTokens(veilTransparency: number): Record<string, string> {
  const k = 1 - clamp(veilTransparency, VEIL_MIN, VEIL_MAX);
  return {
    '--qm-veil-tint-alpha': (0.85 * k).toFixed(3),
    '--qm-veil-sheen-opacity': (0.25 * k).toFixed(3),
    '--qm-radiant-opacity': (0.22 * k).toFixed(3),
    '--qm-ambient-border-alpha': k.toFixed(3),
    '--qm-blur': `${(28 * k).toFixed(1)}px`,
  };
}

export function applyTokens(tokens: Record<string, string>, root: HTMLElement = document.documentElement): void {
  for (const [name, value] of Object.entries(tokens)) root.style.setProperty(name, value);
}
