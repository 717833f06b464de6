import { useEffect } from 'react';
import { invoke, isDesktopRuntime, PLUGIN } from '../bridge';

interface UpdateRecord {
  rid?: unknown;
}

/**
 * Once per launch: an offered update is downloaded, installed and restarted
 * into without asking; any failure is logged and waits for the next launch.
 */
export function useAutoUpdate(): void {
  useEffect(() => {
    if (!isDesktopRuntime()) return;
    let unmounted = false;
    (async () => {
      try {
        const update = await invoke<UpdateRecord | null>(PLUGIN.updaterCheck, {});
        if (!update || unmounted) return;
        // Progress messages are not shown, so the channel has no handler.
        await invoke(PLUGIN.updaterDownloadAndInstall, { rid: update.rid ?? null, onEvent: null });
        await invoke(PLUGIN.processRestart);
      } catch (err) {
        console.error('update check failed', err);
      }
    })();
    return () => {
      unmounted = true;
    };
  }, []);
}
