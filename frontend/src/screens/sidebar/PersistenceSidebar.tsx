import { AnimatePresence, motion } from 'framer-motion';
import { useEffect, useMemo, useRef, useState } from 'react';
import type { TasksState } from '../../hooks/useTasks';
import type { TaskItem, TaskListPanel } from '../../types';
import type { Flyout, FlyoutPhase } from '../capture/usePersistReminder';
import { copiedToast } from './copiedToast';
import { absoluteDueText, completionTimeText, formatDueLabel, formatRelativeDue, urgencyOf } from './dueLabels';
import { ChevronIcon, CloseIcon, CopyIcon, BinIcon } from './icons';
import { deriveTaskLists, type CompletedGroups } from './taskLists';
import { TaskEditForm } from './TaskEditForm';
import { TaskRowActions } from './TaskRowActions';
import { dueLabelForTask, type TaskEdit } from './useTaskEdit';

export interface PersistenceSidebarProps {
  nowMs: number;
  tasks: TasksState;
  edit: TaskEdit;
  taskListPanel: TaskListPanel;
  setTaskListPanel: (panel: TaskListPanel) => void;
  /** Slid in: not tucked, or a list is open. */
  expanded: boolean;
  flyout: Flyout | null;
  flyoutPhase: FlyoutPhase;
  showToast: (message: string) => void;
}

type GroupKey = keyof CompletedGroups;

const GROUPS: ReadonlyArray<{ key: GroupKey; label: string }> = [
  { key: 'today', label: 'Today' },
  { key: 'thisWeek', label: 'This week' },
  { key: 'past', label: 'Past' },
];

const PENDING_DELETE_MS = 4000;
const ROW_MOTION = {
  layout: true,
  initial: { opacity: 0, y: 6 },
  animate: { opacity: 1, y: 0 },
  exit: { opacity: 0, height: 0 },
  transition: { duration: 0.2 },
} as const;

/** The next-up tasks, the active list and the completed list at the right edge. */
export function PersistenceSidebar({
  nowMs,
  tasks,
  edit,
  taskListPanel,
  setTaskListPanel,
  expanded,
  flyout,
  flyoutPhase,
  showToast,
}: PersistenceSidebarProps) {
  const lists = useMemo(
    () => deriveTaskLists(tasks.tasks, nowMs, taskListPanel, flyout, flyoutPhase),
    [tasks.tasks, nowMs, taskListPanel, flyout, flyoutPhase],
  );
  const [openGroups, setOpenGroups] = useState<Record<GroupKey, boolean>>({ today: true, thisWeek: false, past: false });
  const [pendingDeleteId, setPendingDeleteId] = useState<string | null>(null);
  const pendingTimer = useRef<number | undefined>(undefined);

  const clearPending = () => {
    window.clearTimeout(pendingTimer.current);
    setPendingDeleteId(null);
  };
  useEffect(clearPending, [taskListPanel, edit.editingTaskId]);
  useEffect(() => () => window.clearTimeout(pendingTimer.current), []);

  const askDelete = (id: string) => {
    window.clearTimeout(pendingTimer.current);
    setPendingDeleteId(id);
    pendingTimer.current = window.setTimeout(() => setPendingDeleteId(null), PENDING_DELETE_MS);
  };

  const ignore = (p: Promise<unknown>) => void p.catch(() => {});

  // The toast reports the number handed over, whether or not it reached the clipboard.
  const confirmCopy = (copying: Promise<number>) =>
    void copying.then((count) => showToast(copiedToast(count))).catch(() => {});
  const copy = (list: readonly TaskItem[]) => confirmCopy(tasks.copyGroupToClipboard(list));

  const actionsFor = (task: TaskItem, compact: boolean) => (
    <TaskRowActions
      completed={!!task.acknowledged_at}
      pendingDelete={pendingDeleteId === task.id}
      compact={compact}
      onComplete={() => ignore(tasks.completeTask(task.id))}
      onRestore={() => ignore(tasks.restoreTask(task.id))}
      onAskDelete={() => askDelete(task.id)}
      onConfirmDelete={() => {
        clearPending();
        ignore(tasks.deleteTask(task.id));
      }}
      onCancelDelete={clearPending}
    />
  );

  const editFormFor = (task: TaskItem, variant: 'compact' | 'detail') => (
    <TaskEditForm
      variant={variant}
      title={edit.editTitle}
      onTitleChange={edit.setEditTitle}
      dueLabel={dueLabelForTask(task)}
      onChangeDue={() => edit.openDueEditor(task)}
      saving={edit.editSaving}
      onSave={() => void edit.saveTaskEdits(task.id)}
      onCancel={edit.cancelEditing}
    />
  );

  const titleButton = (task: TaskItem, detail: boolean, layoutId?: string) => (
    <button
      type="button"
      className={detail ? 'persistence-task-title-btn persistence-task-title-btn-detail' : 'persistence-task-title-btn'}
      aria-label={`Edit ${task.title}`}
      title="Edit reminder"
      onClick={() => edit.startEditing(task)}
    >
      <motion.span
        layoutId={layoutId}
        className={detail ? 'persistence-sidebar-detail-title' : 'persistence-task-title'}
      >
        {task.title}
      </motion.span>
    </button>
  );

  const landing = !!flyout && flyoutPhase === 'target';
  const { showOrphanFly, rows } = lists.nextUpFlyLayout;
  const landingId = landing && !showOrphanFly ? rows.find((t) => t.title === flyout?.title)?.id : undefined;

  const nextUpRow = (task: TaskItem) => {
    const classes = ['persistence-sidebar-row'];
    if (edit.editingTaskId === task.id) classes.push('persistence-sidebar-row-editing');
    if (landing && !showOrphanFly) classes.push(task.id === landingId ? 'persistence-sidebar-row--landing' : 'persistence-sidebar-row--dimmed');
    return (
      <motion.li key={task.id} className={classes.join(' ')} {...ROW_MOTION}>
        {edit.editingTaskId === task.id ? (
          editFormFor(task, 'compact')
        ) : (
          <>
            <div className="persistence-sidebar-row-main">
              <div className="persistence-sidebar-row-copy">
                {titleButton(task, false, task.id === landingId ? flyout?.layoutId : undefined)}
                <div
                  className={`persistence-task-meta persistence-urgency-${urgencyOf(task.due_at, nowMs)}${task.due_at ? ' persistence-due-hover' : ''}`}
                >
                  <span className="persistence-due-relative">{formatRelativeDue(task.due_at, nowMs)}</span>
                  <span className="persistence-due-absolute" aria-hidden="true">
                    {absoluteDueText(task.due_at)}
                  </span>
                </div>
              </div>
            </div>
            {actionsFor(task, true)}
          </>
        )}
      </motion.li>
    );
  };

  const detailRow = (task: TaskItem) => {
    const editing = edit.editingTaskId === task.id;
    const completed = !!task.acknowledged_at;
    const classes = ['persistence-sidebar-detail-row'];
    if (editing) classes.push('persistence-sidebar-detail-row-editing');
    if (completed) classes.push('persistence-sidebar-detail-row--completed');
    const completedAt = completionTimeText(task.acknowledged_at);
    return (
      <motion.li key={task.id} className={classes.join(' ')} {...ROW_MOTION}>
        {editing ? (
          editFormFor(task, 'detail')
        ) : (
          <>
            <div className="persistence-sidebar-detail-main">
              {titleButton(task, true)}
              <span className="persistence-sidebar-detail-kind">{task.kind}</span>
              {completed ? (
                <span className="persistence-sidebar-detail-meta">{completedAt ? `Completed at ${completedAt}` : ''}</span>
              ) : (
                <span className={`persistence-sidebar-detail-meta persistence-urgency-${urgencyOf(task.due_at, nowMs)}`}>
                  {formatRelativeDue(task.due_at, nowMs)} · {formatDueLabel(task.due_at)}
                </span>
              )}
            </div>
            <div className="persistence-sidebar-detail-actions">{actionsFor(task, false)}</div>
          </>
        )}
      </motion.li>
    );
  };

  const openActive = tasks.tasks.filter((t) => !t.acknowledged_at);
  const completedAll = tasks.tasks.filter((t) => !!t.acknowledged_at);
  const bounds = lists.completedBounds;
  const groupBounds: Record<GroupKey, [string | null, string | null]> = {
    today: [bounds.todayStartIso, null],
    thisWeek: [bounds.weekStartIso, bounds.todayStartIso],
    past: [null, bounds.weekStartIso],
  };

  return (
    <div className="persistence-sidebar-host">
      <motion.aside
        className="persistence-sidebar frost-surface"
        aria-label="Reminders"
        initial={false}
        animate={{ x: expanded ? 0 : 'calc(100% - 2px)' }}
        transition={{ type: 'spring', stiffness: 100, damping: 20 }}
      >
        {taskListPanel && (
          <div className="persistence-sidebar-top-bar">
            <div className="persistence-sidebar-browse-title-row">
              <span className="persistence-sidebar-label persistence-sidebar-browse-title">
                {taskListPanel === 'active' ? 'NEXT UP' : 'COMPLETED REMINDERS'}
              </span>
              <button
                type="button"
                className="persistence-sidebar-close-btn"
                aria-label={`Dismiss ${taskListPanel === 'active' ? 'next-up' : 'completed'} reminders panel`}
                title="Dismiss panel"
                onClick={() => setTaskListPanel(null)}
              >
                <CloseIcon size={14} />
              </button>
            </div>
            {taskListPanel === 'completed' && (
              <>
                <div className="persistence-completed-stat">{lists.completedTodayCount} completed today 🔥</div>
                <div className="persistence-completed-actions">
                  <button
                    type="button"
                    className="persistence-completed-action-btn"
                    disabled={completedAll.length === 0}
                    onClick={() => confirmCopy(tasks.copyCompletedToClipboard())}
                  >
                    Copy all
                  </button>
                  <button
                    type="button"
                    className="persistence-completed-action-btn persistence-completed-action-btn--danger"
                    disabled={completedAll.length === 0}
                    onClick={() => ignore(tasks.clearAllCompleted())}
                  >
                    Clear all
                  </button>
                </div>
              </>
            )}
          </div>
        )}

        <div className="persistence-sidebar-inner">
          {taskListPanel !== 'completed' && expanded && (
            <section className="persistence-sidebar-section">
              <ul className={landing ? 'persistence-sidebar-list persistence-sidebar-list--flying' : 'persistence-sidebar-list'}>
                <AnimatePresence initial={false}>
                  {showOrphanFly && flyout && (
                    <motion.li key="orphan-fly" className="persistence-sidebar-row persistence-sidebar-row-fly" {...ROW_MOTION}>
                      <div className="persistence-sidebar-row-main">
                        <div className="persistence-sidebar-row-copy">
                          <motion.span
                            className="persistence-task-title"
                            layoutId={flyout.layoutId}
                            initial={{ opacity: 0, scale: 0.96 }}
                            animate={{ opacity: 1, scale: 1 }}
                            transition={{ duration: 0.18 }}
                          >
                            {flyout.title}
                          </motion.span>
                          <div className="persistence-task-meta">Just saved</div>
                        </div>
                      </div>
                    </motion.li>
                  )}
                  {rows.map(nextUpRow)}
                </AnimatePresence>
              </ul>
              {!showOrphanFly && rows.length === 0 && <div className="persistence-sidebar-empty">No upcoming reminders</div>}
            </section>
          )}

          {taskListPanel === 'active' && (
            <section className="persistence-sidebar-browse">
              <div className="persistence-sidebar-divider" />
              <div className="persistence-sidebar-browse-body">
                {openActive.length === 0 ? (
                  <div className="persistence-sidebar-browse-empty">No active reminders yet.</div>
                ) : lists.activeBrowseTasks.length === 0 ? (
                  <div className="persistence-sidebar-browse-empty">No additional active reminders.</div>
                ) : (
                  <ul className="persistence-sidebar-detail-list">
                    <AnimatePresence initial={false}>{lists.activeBrowseTasks.map(detailRow)}</AnimatePresence>
                  </ul>
                )}
              </div>
            </section>
          )}

          {taskListPanel === 'completed' && (
            <section className="persistence-sidebar-browse persistence-sidebar-browse-full">
              <div className="persistence-sidebar-browse-body">
                {completedAll.length === 0 ? (
                  <div className="persistence-sidebar-browse-empty">No completed reminders in this view.</div>
                ) : (
                  <div className="persistence-accordion-list">
                    {GROUPS.filter(({ key }) => lists.completedGrouped[key].length > 0).map(({ key, label }) => {
                      const list = lists.completedGrouped[key];
                      const open = openGroups[key];
                      return (
                        <div key={key} className="persistence-accordion-group">
                          <div
                            id={`accordion-trigger-${key}`}
                            className="persistence-accordion-header"
                            role="button"
                            tabIndex={0}
                            aria-expanded={open}
                            aria-controls={`accordion-panel-${key}`}
                            onClick={() => setOpenGroups((g) => ({ ...g, [key]: !g[key] }))}
                            onKeyDown={(e) => {
                              if (e.target !== e.currentTarget || (e.key !== 'Enter' && e.key !== ' ')) return;
                              e.preventDefault();
                              setOpenGroups((g) => ({ ...g, [key]: !g[key] }));
                            }}
                          >
                            <motion.span
                              className="persistence-accordion-chevron"
                              animate={{ rotate: open ? 90 : 0 }}
                              transition={{ duration: 0.2 }}
                            >
                              <ChevronIcon size={14} />
                            </motion.span>
                            <span className="persistence-accordion-label">{label}</span>
                            <span className="persistence-accordion-count">{list.length}</span>
                            <span className="persistence-accordion-actions">
                              <button
                                type="button"
                                className="persistence-accordion-action-btn"
                                aria-label={`Copy ${label}`}
                                title={`Copy ${label}`}
                                onClick={(e) => {
                                  e.stopPropagation();
                                  copy(list);
                                }}
                                onKeyDown={(e) => e.stopPropagation()}
                              >
                                <CopyIcon size={14} />
                              </button>
                              <button
                                type="button"
                                className="persistence-accordion-action-btn persistence-accordion-action-btn--danger"
                                aria-label={`Clear ${label}`}
                                title={`Clear ${label}`}
                                onClick={(e) => {
                                  e.stopPropagation();
                                  ignore(tasks.clearGroup(...groupBounds[key]));
                                }}
                                onKeyDown={(e) => e.stopPropagation()}
                              >
                                <BinIcon size={14} />
                              </button>
                            </span>
                          </div>
                          {open && (
                            <div
                              id={`accordion-panel-${key}`}
                              className="persistence-accordion-content"
                              role="region"
                              aria-labelledby={`accordion-trigger-${key}`}
                            >
                              <ul className="persistence-accordion-items">
                                <AnimatePresence initial={false}>{list.map(detailRow)}</AnimatePresence>
                              </ul>
                            </div>
                          )}
                        </div>
                      );
                    })}
                  </div>
                )}
              </div>
            </section>
          )}
        </div>
      </motion.aside>
    </div>
  );
}
