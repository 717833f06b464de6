import type { TasksState } from '../../hooks/useTasks';
import type { TaskListPanel } from '../../types';
import type { TaskEdit } from './useTaskEdit';

export interface PersistenceSidebarProps {
  nowMs: number;
  tasks: TasksState;
  edit: TaskEdit;
  taskListPanel: TaskListPanel;
  setTaskListPanel: (panel: TaskListPanel) => void;
  expanded: boolean;
  flyout: { layoutId: string; title: string } | null;
  flyoutPhase: 'source' | 'target';
}

/** The active and completed task lists. Placeholder. */
export function PersistenceSidebar(_props: PersistenceSidebarProps) {
  return <aside className="persistence-sidebar" data-placeholder="task-sidebar" />;
}
