import type { BridgeEvent, QuillomoreBridge, UnlistenFn } from './runtime';

export type { BridgeEvent, UnlistenFn } from './runtime';

/** The text a call rejects with when the page is not inside the desktop app. */
export const NO_RUNTIME_ERROR = 'The Quillomore desktop runtime is not available.';

function bridge(): QuillomoreBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__quillomore;
}

/** Read afresh on every call: a test or the host may install the bridge after load. */
export function isDesktopRuntime(): boolean {
  return !!bridge();
}

/**
 * Sends one command and settles with its answer. Rejects with the command's
 * error value (a text, or an object for the AI parse) as the host gave it.
 */
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = bridge();
  if (!b) return Promise.reject(NO_RUNTIME_ERROR);
  return b.invoke(cmd, args) as Promise<T>;
}

/** Subscribes once the host confirms; resolves to the function that drops the subscription. */
export function listen<P = unknown>(
  event: string,
  handler: (event: BridgeEvent<P>) => void,
): Promise<UnlistenFn> {
  const b = bridge();
  if (!b) return Promise.reject(NO_RUNTIME_ERROR);
  return b.listen(event, handler as (event: BridgeEvent) => void);
}
