import { useState } from 'react';
import type { TaskListPanel } from '../types';
import { useAutoUpdate } from '../hooks/useAutoUpdate';
import { useBackendSync } from '../hooks/useBackendSync';
import { useClipboardKeys } from '../hooks/useClipboardKeys';
import { useClock } from '../hooks/useClock';
import { useTasks } from '../hooks/useTasks';
import { useTheme } from '../hooks/useTheme';
import { useQuietHours } from '../quietHours/useQuietHours';
import { useSettingsState } from '../settings/useSettingsState';
import { useTransparency } from '../settings/useTransparency';
import { useAiConfig } from '../screens/ai/useAiConfig';
import { useAiParse } from '../screens/ai/useAiParse';
import { CapturePanel } from '../screens/capture/CapturePanel';
import { useCaptureFlow } from '../screens/capture/useCaptureFlow';
import { StrictOverlayScreen } from '../screens/overlay/StrictOverlayScreen';
import { SettingsScreen } from '../screens/settings/SettingsScreen';
import { PersistenceSidebar } from '../screens/sidebar/PersistenceSidebar';
import { useTaskEdit } from '../screens/sidebar/useTaskEdit';
import { DueEditorModal } from '../screens/toolbar/DueEditorModal';
import { Toast } from '../screens/toolbar/Toast';
import { TopToolbar } from '../screens/toolbar/TopToolbar';
import { AmbientScreen } from './AmbientScreen';
import { ReminderLinks } from './ReminderLinks';

/** The page root: owns the shared state and picks the overlay or the ambient screen. */
export function AppShell() {
  const nowMs = useClock();
  useTheme();
  const tasks = useTasks(nowMs);
  const settings = useSettingsState();
  const transparency = useTransparency();
  const quietHours = useQuietHours();
  const captureFlow = useCaptureFlow();
  const aiParse = useAiParse();
  const aiConfig = useAiConfig();
  const edit = useTaskEdit();
  const [taskListPanel, setTaskListPanel] = useState<TaskListPanel>(null);
  const [toast, setToast] = useState<string | null>(null);

  useBackendSync({
    refreshTasks: tasks.refreshTasks,
    minimizeWhenIdleQuiet: tasks.minimizeWhenIdleQuiet,
    strictItem: tasks.strictItem,
    setCurrentShortcut: settings.setCurrentShortcut,
    setAiToggleShortcut: settings.setAiToggleShortcut,
    setDefaultSnoozeMinutesRaw: settings.setDefaultSnoozeMinutesRaw,
    setSnoozeControlsRaw: settings.setSnoozeControlsRaw,
    setOpenAtLogin: settings.setOpenAtLogin,
    setNotificationSnoozeUntilIso: settings.setNotificationSnoozeUntilIso,
    setShortcutConflict: settings.setShortcutConflict,
    openSettingsScreen: () => {
      if (!aiParse.parsing) settings.openSettingsScreen();
    },
    setPrimaryScreen: settings.setPrimaryScreen,
    primaryScreenRef: settings.primaryScreenRef,
    closeSettingsScreen: settings.closeSettingsScreen,
    setQuietHoursRules: quietHours.setQuietHoursRules,
    lastSavedRulesRef: quietHours.lastSavedRulesRef,
    setQuietHoursActiveRaw: quietHours.setQuietHoursActiveRaw,
    setQuietHoursActiveEndRaw: quietHours.setQuietHoursActiveEndRaw,
    setQuietHoursActiveIndicesRaw: quietHours.setQuietHoursActiveIndicesRaw,
    setRuleStatiRaw: quietHours.setRuleStatiRaw,
    setContentTransparency: transparency.setContentTransparency,
    setVeilTransparency: transparency.setVeilTransparency,
    resetCaptureFlow: captureFlow.resetCaptureFlow,
    setAiConfigRaw: aiConfig.setAiConfigRaw,
    toggleAiEnabled: aiParse.toggleAiEnabled,
  });
  useClipboardKeys();
  useAutoUpdate();

  if (tasks.strictItem && !quietHours.quietHoursActive) {
    return (
      <StrictOverlayScreen
        key={tasks.strictPanelKey}
        nowMs={nowMs}
        strictItem={tasks.strictItem}
        strictPanelKey={tasks.strictPanelKey}
        defaultSnoozeMinutes={settings.defaultSnoozeMinutes}
        showSnoozeCount={settings.showSnoozeCount}
        accountabilityMode={settings.accountabilityMode}
        notificationSnoozeUntilIso={settings.notificationSnoozeUntilIso}
        completeFromStrict={tasks.completeFromStrict}
        snoozeFromStrict={tasks.snoozeFromStrict}
      />
    );
  }

  const onCapture = settings.primaryScreen === 'capture';
  return (
    <AmbientScreen
      onBackgroundPress={() => void tasks.minimizeWhenIdleQuiet(false)}
      centre={
        <>
          <TopToolbar
            nowMs={nowMs}
            primaryScreen={settings.primaryScreen}
            notificationSnoozeUntilIso={settings.notificationSnoozeUntilIso}
            clearNotificationSnoozeFromUi={() => settings.setNotificationSnoozeUntilIso(null)}
            openSettingsScreen={settings.openSettingsScreen}
            closeSettingsScreen={settings.closeSettingsScreen}
            sidebarExpanded={taskListPanel !== null}
            toggleSidebar={() => setTaskListPanel(taskListPanel ? null : 'active')}
            parsing={aiParse.parsing}
          />
          {onCapture ? (
            <>
              <CapturePanel
                nowMs={nowMs}
                captureFlow={captureFlow}
                aiParse={aiParse}
                handleSubmit={tasks.handleSubmit}
                minimizeWhenIdleQuiet={tasks.minimizeWhenIdleQuiet}
                scheduleSidebarTuck={() => {}}
                clearFlyoutLater={() => {}}
              />
              <ReminderLinks
                taskListPanel={taskListPanel}
                setTaskListPanel={setTaskListPanel}
                completedTodayCount={0}
                parsing={aiParse.parsing}
              />
            </>
          ) : (
            <SettingsScreen
              settings={settings}
              transparency={transparency}
              quietHours={quietHours}
              aiConfig={aiConfig}
            />
          )}
        </>
      }
      toast={onCapture ? <Toast message={toast} onDismiss={() => setToast(null)} /> : null}
      sidebar={
        onCapture ? (
          <PersistenceSidebar
            nowMs={nowMs}
            tasks={tasks}
            edit={edit}
            taskListPanel={taskListPanel}
            setTaskListPanel={setTaskListPanel}
            expanded={taskListPanel !== null}
            flyout={null}
            flyoutPhase="source"
          />
        ) : null
      }
      dueModal={<DueEditorModal nowMs={nowMs} edit={edit} saveDueEdit={async () => {}} />}
    />
  );
}
