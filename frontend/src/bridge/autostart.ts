import { invoke } from './client';
import { PLUGIN } from './plugins';

/** The launch-at-login add-on of the host, reached through the ordinary command call. */
export const autostart = {
  isEnabled: () => invoke<boolean>(PLUGIN.autostartIsEnabled),
  enable: () => invoke<null>(PLUGIN.autostartEnable),
  disable: () => invoke<null>(PLUGIN.autostartDisable),
};
