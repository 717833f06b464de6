export { invoke, isDesktopRuntime, listen, NO_RUNTIME_ERROR } from './client';
export type { BridgeEvent, UnlistenFn } from './client';
export { autostart } from './autostart';
export { PLUGIN } from './plugins';
