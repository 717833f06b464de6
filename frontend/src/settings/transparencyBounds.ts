export const INITIAL_TRANSPARENCY = 0.38;
export const CONTENT_MIN = 0.15;
export const CONTENT_MAX = 0.8;
export const VEIL_MIN = 0;
export const VEIL_MAX = 1;
export const TRANSPARENCY_SAVE_DELAY_MS = 180;

export function clamp(value: number, min: number, max: number): number {
  if (Number.isNaN(value)) return min;
  return Math.min(max, Math.max(min, value));
}
