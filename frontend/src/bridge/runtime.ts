/** What `listen` handlers receive from the native host. */
export interface BridgeEvent<P = unknown> {
  event: string;
  id: number;
  payload: P;
}

export type UnlistenFn = () => void;

/** The object the native host injects before the page script runs. */
export interface QuillomoreBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: BridgeEvent) => void): Promise<UnlistenFn>;
  dispatch(event: string, payload: unknown): void;
}

declare global {
  interface Window {
    __quillomore?: QuillomoreBridge;
  }
}
