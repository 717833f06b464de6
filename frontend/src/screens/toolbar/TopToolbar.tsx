import type { PrimaryScreen } from '../../types';

export interface TopToolbarProps {
  nowMs: number;
  primaryScreen: PrimaryScreen;
  notificationSnoozeUntilIso: string | null;
  clearNotificationSnoozeFromUi: () => void;
  openSettingsScreen: () => void;
  closeSettingsScreen: () => void;
  sidebarExpanded: boolean;
  toggleSidebar: () => void;
  parsing: boolean;
}

/** Snooze status, minimise, settings and the sidebar toggle. Placeholder. */
export function TopToolbar(_props: TopToolbarProps) {
  return <header className="toolbar" data-placeholder="toolbar" />;
}
