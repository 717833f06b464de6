/** Framework add-on commands, reached through the same `invoke` as the core's own. */
export const PLUGIN = {
  autostartIsEnabled: 'plugin:autostart|is_enabled',
  autostartEnable: 'plugin:autostart|enable',
  autostartDisable: 'plugin:autostart|disable',
  openUrl: 'plugin:opener|open_url',
  updaterCheck: 'plugin:updater|check',
  updaterDownloadAndInstall: 'plugin:updater|download_and_install',
  processRestart: 'plugin:process|restart',
} as const;
