import { useCallback, useEffect, useRef, useState } from 'react';
import type { TaskListPanel } from '../types';

export const SIDEBAR_TUCK_AFTER_MS = 1500;

/**
 * Whether the task sidebar is slid out of view. An open list keeps it in; a
 * save slides it in for a moment.
 */
export function useSidebarTuck(taskListPanel: TaskListPanel) {
  const [sidebarTucked, setSidebarTucked] = useState(true);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelTuck = useCallback(() => {
    if (timerRef.current) clearTimeout(timerRef.current);
    timerRef.current = null;
  }, []);

  const scheduleSidebarTuck = useCallback(() => {
    cancelTuck();
    setSidebarTucked(false);
    timerRef.current = setTimeout(() => {
      timerRef.current = null;
      setSidebarTucked(true);
    }, SIDEBAR_TUCK_AFTER_MS);
  }, [cancelTuck]);

  useEffect(() => {
    if (taskListPanel === null) {
      setSidebarTucked(true);
    } else {
      cancelTuck();
      setSidebarTucked(false);
    }
  }, [taskListPanel, cancelTuck]);

  useEffect(() => cancelTuck, [cancelTuck]);

  return {
    sidebarTucked,
    setSidebarTucked,
    scheduleSidebarTuck,
    sidebarExpanded: !sidebarTucked || taskListPanel !== null,
  };
}
