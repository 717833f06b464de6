import { autostart, invoke } from '../bridge';

/**
 * Start-up check: a login item left behind by a copy that is not the installed
 * app would start the wrong program, so it is turned off.
 */
export async function checkLaunchAtLogin(setOpenAtLogin: (enabled: boolean) => void): Promise<void> {
  try {
    const enabled = !!(await autostart.isEnabled());
    if (enabled && !(await invoke<boolean>('is_running_from_bundle'))) {
      await autostart.disable();
      setOpenAtLogin(false);
      return;
    }
    setOpenAtLogin(enabled);
  } catch {
    setOpenAtLogin(false);
  }
}
