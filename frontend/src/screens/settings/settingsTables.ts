export const DEFAULT_SNOOZE_CHOICES = [5, 10, 15, 60, 180] as const;

export interface TransparencyPreset {
  id: string;
  label: string;
  value: number;
  hint: string;
}

export const CONTENT_PRESETS: readonly TransparencyPreset[] = [
  { id: 'subtle', label: 'Subtle', value: 0.2, hint: 'Low transparency' },
  { id: 'balanced', label: 'Balanced', value: 0.45, hint: 'Recommended' },
  { id: 'clear', label: 'Clear', value: 0.78, hint: 'High transparency' },
];

export const VEIL_PRESETS: readonly TransparencyPreset[] = [
  { id: 'dense', label: 'Dense', value: 0.15, hint: 'Dark tint' },
  { id: 'balanced', label: 'Balanced', value: 0.4, hint: 'Recommended' },
  { id: 'clear', label: 'Clear', value: 0.7, hint: 'Light tint' },
  { id: 'none', label: 'None', value: 1, hint: 'No tint — full desktop visibility' },
];

/** The preset nearest to a value; on a tie the earlier one. */
export function nearestPreset(presets: readonly TransparencyPreset[], value: number): TransparencyPreset {
  let best = presets[0];
  for (const preset of presets) {
    if (Math.abs(preset.value - value) < Math.abs(best.value - value)) best = preset;
  }
  return best;
}
