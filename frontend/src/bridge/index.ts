export { invoke, isDesktopRuntime, listen, NO_RUNTIME_ERROR } from './client';
export type { BridgeEvent, UnlistenFn } from './client';
export { PLUGIN } from './plugins';
