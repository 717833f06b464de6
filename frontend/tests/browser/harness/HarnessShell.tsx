// A small stand-in for the app shell that places the capture panel, the sidebar
// and the strict overlay over the bridge, so the browser tests can drive each
// screen's keyboard road and read the commands it sends.
import { useCallback, useEffect, useState } from 'react';
import { AmbientScreen } from '../../../src/app/AmbientScreen';
import { parseDueText } from '../../../src/app/dueText';
import { useFlyout } from '../../../src/app/useFlyout';
import { useSidebarTuck } from '../../../src/app/useSidebarTuck';
import { invoke } from '../../../src/bridge';
import { useClock } from '../../../src/hooks/useClock';
import type { TasksState } from '../../../src/hooks/useTasks';
import { useTheme } from '../../../src/hooks/useTheme';
import { CapturePanel } from '../../../src/screens/capture/CapturePanel';
import { useCaptureFlow } from '../../../src/screens/capture/useCaptureFlow';
import { usePersistReminder } from '../../../src/screens/capture/usePersistReminder';
import { useAiParse } from '../../../src/screens/ai/useAiParse';
import { StrictOverlayScreen } from '../../../src/screens/overlay/StrictOverlayScreen';
import { PersistenceSidebar } from '../../../src/screens/sidebar/PersistenceSidebar';
import { useTaskEdit } from '../../../src/screens/sidebar/useTaskEdit';
import type { TaskItem, TaskListPanel } from '../../../src/types';

function useHarnessTasks(nowMs: number): TasksState {
  const [tasks, setTasks] = useState<TaskItem[]>([]);
  const refreshTasks = useCallback(async () => setTasks(await invoke<TaskItem[]>('list_tasks')), []);
  useEffect(() => void refreshTasks().catch(() => {}), [refreshTasks]);
  const mutate = (cmd: string, args: Record<string, unknown> = {}) => async () => {
    await invoke(cmd, args);
    await refreshTasks();
  };
  const minimizeWhenIdleQuiet = async (force = false) => {
    await invoke('minimize_when_idle', { force }).catch(() => {});
  };
  const due = tasks
    .filter((t) => !t.acknowledged_at && (parseDueText(t.due_at) ?? Infinity) <= nowMs)
    .sort((a, b) => parseDueText(a.due_at)! - parseDueText(b.due_at)!);
  const strictItem = due[0] ?? null;
  return {
    tasks,
    activeTasks: tasks.filter((t) => !t.acknowledged_at),
    completedTasks: tasks.filter((t) => !!t.acknowledged_at),
    strictItem,
    strictPanelKey: strictItem?.id ?? '',
    refreshTasks,
    handleSubmit: (title, dueAtIso) => mutate('create_timed_task', { title, dueAtIso })(),
    completeTask: (id) => mutate('complete_task', { id })(),
    restoreTask: (id) => mutate('restore_task', { id })(),
    deleteTask: (id) => mutate('delete_task', { id })(),
    snoozeTask: (id, minutes) => mutate('snooze_task', { id, minutes })(),
    clearAllCompleted: () => mutate('clear_completed_tasks')(),
    clearGroup: (afterIso, beforeIso) => mutate('clear_completed_tasks_range', { afterIso, beforeIso })(),
    minimizeWhenIdleQuiet,
    completeFromStrict: async (id) => {
      await mutate('complete_task', { id })();
      await minimizeWhenIdleQuiet(false);
    },
    snoozeFromStrict: async (id, minutes) => {
      await mutate('snooze_task', { id, minutes })();
      await minimizeWhenIdleQuiet(false);
    },
  };
}

export function HarnessShell() {
  const nowMs = useClock();
  useTheme();
  const tasks = useHarnessTasks(nowMs);
  const captureFlow = useCaptureFlow(nowMs);
  const aiParse = useAiParse();
  const edit = useTaskEdit(tasks.refreshTasks);
  const [taskListPanel, setTaskListPanel] = useState<TaskListPanel>(null);
  const [toast, setToast] = useState<string | null>(null);
  const tuck = useSidebarTuck(taskListPanel);
  const fly = useFlyout();
  const persistReminder = usePersistReminder({
    captureFlow,
    handleSubmit: tasks.handleSubmit,
    minimizeWhenIdleQuiet: tasks.minimizeWhenIdleQuiet,
    scheduleSidebarTuck: tuck.scheduleSidebarTuck,
    ...fly,
  });

  if (tasks.strictItem) {
    return (
      <StrictOverlayScreen
        key={tasks.strictPanelKey}
        nowMs={nowMs}
        strictItem={tasks.strictItem}
        strictPanelKey={tasks.strictPanelKey}
        defaultSnoozeMinutes={15}
        showSnoozeCount
        accountabilityMode
        notificationSnoozeStatus={{ text: "Snoozed until 3:00 PM (~30 min) — reminders won't auto-open" }}
        showSnoozeClearedNotice={false}
        clearNotificationSnoozeFromUi={() => {}}
        completeFromStrict={tasks.completeFromStrict}
        snoozeFromStrict={tasks.snoozeFromStrict}
      />
    );
  }

  const toggle = (panel: TaskListPanel) => setTaskListPanel(taskListPanel === panel ? null : panel);
  return (
    <AmbientScreen
      onBackgroundPress={() => void tasks.minimizeWhenIdleQuiet(false)}
      centre={
        <>
          <CapturePanel
            captureFlow={captureFlow}
            aiParse={aiParse}
            persistReminder={persistReminder}
            flyout={fly.flyout}
            flyoutPhase={fly.flyoutPhase}
          />
          <nav className="reminder-links" aria-label="Reminder list views">
            <button type="button" className="reminder-link" onClick={() => toggle('active')}>
              Active
            </button>
            <button type="button" className="reminder-link" onClick={() => toggle('completed')}>
              Completed
            </button>
          </nav>
        </>
      }
      toast={toast ? <div className="qm-toast" role="status">{toast}</div> : null}
      sidebar={
        <PersistenceSidebar
          nowMs={nowMs}
          tasks={tasks}
          edit={edit}
          taskListPanel={taskListPanel}
          setTaskListPanel={setTaskListPanel}
          expanded={tuck.sidebarExpanded}
          flyout={fly.flyout}
          flyoutPhase={fly.flyoutPhase}
          showToast={setToast}
        />
      }
      dueModal={null}
    />
  );
}
