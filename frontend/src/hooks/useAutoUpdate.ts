/** Checks for, installs and restarts into an update. Placeholder. */
export function useAutoUpdate(): void {}
