/** Select all, copy, cut and paste in text fields through the core's clipboard. Placeholder. */
export function useClipboardKeys(): void {}
