import { useCallback, useEffect, useState } from 'react';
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
import { usePersistReminder } from '../screens/capture/usePersistReminder';
import { StrictOverlayScreen } from '../screens/overlay/StrictOverlayScreen';
import { SettingsScreen } from '../screens/settings/SettingsScreen';
import { PersistenceSidebar } from '../screens/sidebar/PersistenceSidebar';
import { useTaskEdit } from '../screens/sidebar/useTaskEdit';
import { DueEditorModal } from '../screens/toolbar/DueEditorModal';
import { Toast } from '../screens/toolbar/Toast';
import { TopToolbar } from '../screens/toolbar/TopToolbar';
import { AmbientScreen } from './AmbientScreen';
import { countCompletedToday } from './completedToday';
import { ReminderLinks } from './ReminderLinks';
import { useAppliedTransparency } from './useAppliedTransparency';
import { useFlyout } from './useFlyout';
import { useSidebarTuck } from './useSidebarTuck';

/** The page root: owns the shared state and picks the overlay or the ambient screen. */
export function AppShell() {
  const nowMs = useClock();
  useTheme();
  const tasks = useTasks(nowMs);
  const quietHours = useQuietHours();
  const settings = useSettingsState({ nowMs, beforeCloseSettings: quietHours.discardQuietHoursChanges });
  const transparency = useTransparency();
  const captureFlow = useCaptureFlow(nowMs);
  const aiConfig = useAiConfig();
  // AI mode follows the configured default the first time it is reported on.
  const aiParse = useAiParse(aiConfig.config.defaultEnabled);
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
  useAppliedTransparency(transparency.contentTransparency, transparency.veilTransparency);

  const { parsing } = aiParse;
  const { openSettingsScreen } = settings;
  // Settings may not open over a running AI parse; every opener goes through this.
  const openSettingsGuarded = useCallback(() => {
    if (!parsing) openSettingsScreen();
  }, [parsing, openSettingsScreen]);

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
    openSettingsScreen: openSettingsGuarded,
    setPrimaryScreen: settings.setPrimaryScreen,
    primaryScreenRef: settings.primaryScreenRef,
    closeSettingsScreen: settings.closeSettingsScreen,
    setQuietHoursRules: quietHours.setQuietHoursRules,
    lastSavedRulesRef: quietHours.lastSavedRulesRef,
    setQuietHoursActiveRaw: quietHours.setQuietHoursActiveRaw,
    setQuietHoursActiveEndRaw: quietHours.setQuietHoursActiveEndRaw,
    setQuietHoursActiveIndicesRaw: quietHours.setQuietHoursActiveIndicesRaw,
    setRuleStatiRaw: quietHours.setRuleStatiRaw,
    // Loaded values are shown, not saved back.
    setContentTransparency: transparency.applyStoredContentTransparency,
    setVeilTransparency: transparency.applyStoredVeilTransparency,
    resetCaptureFlow: captureFlow.resetCaptureFlow,
    setAiConfigRaw: aiConfig.setAiConfigRaw,
    toggleAiEnabled: aiParse.toggleAiEnabled,
  });
  useClipboardKeys();
  useAutoUpdate();

  // The window opens for typing: the title field has the focus from the start.
  const { quickInputRef } = captureFlow;
  useEffect(() => {
    quickInputRef.current?.focus();
  }, [quickInputRef]);

  if (tasks.strictItem && !quietHours.quietHoursActive) {
    return (
      <StrictOverlayScreen
        nowMs={nowMs}
        strictItem={tasks.strictItem}
        strictPanelKey={tasks.strictPanelKey}
        defaultSnoozeMinutes={settings.defaultSnoozeMinutes}
        showSnoozeCount={settings.showSnoozeCount}
        accountabilityMode={settings.accountabilityMode}
        notificationSnoozeStatus={settings.notificationSnoozeStatus}
        showSnoozeClearedNotice={settings.showSnoozeClearedNotice}
        clearNotificationSnoozeFromUi={() => void settings.clearNotificationSnoozeFromUi()}
        completeFromStrict={tasks.completeFromStrict}
        snoozeFromStrict={tasks.snoozeFromStrict}
      />
    );
  }

  const onCapture = settings.primaryScreen === 'capture';
  return (
    <AmbientScreen
      listOpen={onCapture && taskListPanel !== null}
      onBackgroundPress={() => void tasks.minimizeWhenIdleQuiet(false)}
      centre={
        <>
          <TopToolbar
            primaryScreen={settings.primaryScreen}
            currentShortcut={settings.currentShortcut}
            notificationSnoozeStatus={settings.notificationSnoozeStatus}
            quietHoursStatus={quietHours.quietHoursStatus}
            showSnoozeClearedNotice={settings.showSnoozeClearedNotice}
            clearNotificationSnoozeFromUi={() => void settings.clearNotificationSnoozeFromUi()}
            openSettingsScreen={openSettingsGuarded}
            parsing={parsing}
          />
          {onCapture ? (
            <>
              <CapturePanel
                captureFlow={captureFlow}
                aiParse={aiParse}
                persistReminder={persistReminder}
                flyout={fly.flyout}
                flyoutPhase={fly.flyoutPhase}
              />
              <ReminderLinks
                taskListPanel={taskListPanel}
                setTaskListPanel={setTaskListPanel}
                completedTodayCount={countCompletedToday(tasks.tasks, nowMs)}
                parsing={parsing}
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
      toast={onCapture ? <Toast visible={toast !== null} message={toast ?? ''} onDismiss={() => setToast(null)} /> : null}
      sidebar={
        onCapture ? (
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
        ) : null
      }
      dueModal={<DueEditorModal nowMs={nowMs} edit={edit} saveDueEdit={edit.saveDueEdit} />}
    />
  );
}
