import { act, fireEvent, render, renderHook, screen, within } from '@testing-library/react';
import { inTimeZone } from '../../test/timeZone';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TasksState } from '../../hooks/useTasks';
import { invoke } from '../../bridge';
import { installFakeBridge } from '../../test/fakeBridge';
import type { TaskItem, TaskListPanel } from '../../types';
import { PersistenceSidebar } from './PersistenceSidebar';
import { useTaskEdit } from './useTaskEdit';

inTimeZone('UTC');

const NOW = Date.UTC(2026, 5, 4, 12, 0); // a Thursday

function task(id: string, fields: Partial<TaskItem> = {}): TaskItem {
  return {
    id,
    kind: 'Reminder',
    title: id,
    escalation: { criticality: 1, stage: 'Strict', escalate_after_minutes: 0, snooze_minutes: 5 },
    created_at: '2026-06-01T00:00:00Z',
    snooze_count_today: 0,
    snooze_count_date: '',
    ...fields,
  };
}

function fakeTasks(list: TaskItem[]): TasksState {
  const op = () => vi.fn(async () => {});
  return {
    tasks: list,
    activeTasks: list.filter((t) => !t.acknowledged_at),
    completedTasks: list.filter((t) => !!t.acknowledged_at),
    strictItem: null,
    strictPanelKey: '',
    refreshTasks: op(),
    handleSubmit: op(),
    completeTask: op(),
    restoreTask: op(),
    deleteTask: op(),
    snoozeTask: op(),
    clearAllCompleted: op(),
    clearGroup: op(),
    minimizeWhenIdleQuiet: op(),
    completeFromStrict: op(),
    snoozeFromStrict: op(),
    copyGroupToClipboard: vi.fn(async (group: readonly TaskItem[]) => {
      await invoke('write_clipboard', { text: group.map((t) => `- ${t.title}`).join('\n') });
      return group.length;
    }),
    copyCompletedToClipboard: vi.fn(async () => 2),
  };
}

function Sidebar({
  tasks,
  panel,
  showToast = vi.fn(),
  flyout = null,
}: {
  tasks: TasksState;
  panel: TaskListPanel;
  showToast?: (m: string) => void;
  flyout?: { layoutId: string; title: string } | null;
}) {
  const edit = useTaskEdit(tasks.refreshTasks);
  return (
    <PersistenceSidebar
      nowMs={NOW}
      tasks={tasks}
      edit={edit}
      taskListPanel={panel}
      setTaskListPanel={() => {}}
      expanded
      flyout={flyout}
      flyoutPhase={flyout ? 'target' : 'source'}
      showToast={showToast}
    />
  );
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const open = [
  task('ten', { title: 'Ten', due_at: '2026-06-04T14:00:00Z' }),
  task('nine', { title: 'Nine', due_at: '2026-06-04T12:05:00Z' }),
  task('eleven', { title: 'Eleven', due_at: '2026-06-04T15:00:00Z' }),
  task('note', { title: 'Idea', kind: 'Note' }),
];

describe('PersistenceSidebar', () => {
  it('shows next up and the rest in the active list', () => {
    render(<Sidebar tasks={fakeTasks(open)} panel="active" />);
    const titles = [...document.querySelectorAll('.persistence-sidebar-list .persistence-task-title')].map((e) => e.textContent);
    expect(titles).toEqual(['Nine', 'Ten', 'Eleven']);
    const rel = [...document.querySelectorAll('.persistence-sidebar-list .persistence-due-relative')].map((e) => e.textContent);
    expect(rel).toEqual(['Due in 5m', 'Due in 2h', 'Due in 3h']);
    expect(document.querySelector('.persistence-task-meta')).toHaveClass('persistence-urgency-imminent', 'persistence-due-hover');
    const detail = document.querySelector('.persistence-sidebar-detail-row')!;
    expect(detail).toHaveTextContent('Idea');
    expect(detail).toHaveTextContent('Note');
    expect(detail).toHaveTextContent('No due time · Due: not set');
    expect(screen.getByText('NEXT UP')).toBeInTheDocument();
  });

  it('a landing title marks its row and dims the others; one outside next up gets a "Just saved" row', () => {
    const { unmount } = render(<Sidebar tasks={fakeTasks(open)} panel={null} flyout={{ layoutId: 'persist-fly-1', title: 'Ten' }} />);
    const classes = () => [...document.querySelectorAll('.persistence-sidebar-list > li')].map((li) => li.className);
    expect(document.querySelector('.persistence-sidebar-list')).toHaveClass('persistence-sidebar-list--flying');
    expect(classes()).toEqual([
      'persistence-sidebar-row persistence-sidebar-row--dimmed',
      'persistence-sidebar-row persistence-sidebar-row--landing',
      'persistence-sidebar-row persistence-sidebar-row--dimmed',
    ]);
    unmount();
    render(<Sidebar tasks={fakeTasks(open)} panel={null} flyout={{ layoutId: 'persist-fly-2', title: 'Buy stamps' }} />);
    const rows = [...document.querySelectorAll('.persistence-sidebar-list > li')].map((li) => li.textContent);
    expect(rows[0]).toBe('Buy stampsJust saved');
    expect(rows).toHaveLength(3);
  });

  it.each([
    [[], 'No active reminders yet.'],
    [open.slice(0, 2), 'No additional active reminders.'],
  ])('an active list without extra tasks says so', (list, text) => {
    render(<Sidebar tasks={fakeTasks(list)} panel="active" />);
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('delete asks inline; a second delete moves the question; it lapses after 4 s', () => {
    const tasks = fakeTasks(open);
    render(<Sidebar tasks={tasks} panel={null} />);
    const rows = () => [...document.querySelectorAll<HTMLElement>('.persistence-sidebar-list > li')];
    fireEvent.click(within(rows()[0]).getByRole('button', { name: 'Delete reminder' }));
    fireEvent.click(within(rows()[1]).getByRole('button', { name: 'Delete reminder' }));
    expect(within(rows()[0]).queryByRole('button', { name: 'Delete' })).toBeNull();
    expect(within(rows()[1]).getByRole('button', { name: 'Delete' })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(4000));
    expect(screen.queryByRole('button', { name: 'Delete' })).toBeNull();
    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Delete reminder' }));
    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Delete' }));
    expect(tasks.deleteTask).toHaveBeenCalledWith('eleven');
    fireEvent.click(within(rows()[0]).getByRole('button', { name: 'Complete reminder' }));
    expect(tasks.completeTask).toHaveBeenCalledWith('nine');
  });

  it('groups completed tasks, opens only today, and clears a group with its bounds', async () => {
    const showToast = vi.fn();
    const tasks = fakeTasks([
      task('a', { title: 'Buy milk', acknowledged_at: '2026-06-04T09:00:00Z' }),
      task('b', { title: 'Call the bank', acknowledged_at: '2026-06-04T10:00:00Z' }),
      task('c', { title: 'Old', acknowledged_at: '2026-06-02T10:00:00Z' }),
    ]);
    const bridge = installFakeBridge({ write_clipboard: { ok: null } });
    render(<Sidebar tasks={tasks} panel="completed" showToast={showToast} />);
    expect(screen.getByText('2 completed today 🔥')).toBeInTheDocument();
    const today = document.getElementById('accordion-trigger-today')!;
    const week = document.getElementById('accordion-trigger-thisWeek')!;
    expect(document.getElementById('accordion-trigger-past')).toBeNull();
    expect([today.getAttribute('aria-expanded'), week.getAttribute('aria-expanded')]).toEqual(['true', 'false']);
    const todayTitles = [...document.querySelectorAll('#accordion-panel-today .persistence-sidebar-detail-title')].map((e) => e.textContent);
    expect(todayTitles).toEqual(['Call the bank', 'Buy milk']);
    expect(screen.getAllByText(/^Completed at /)).toHaveLength(2);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy Today' }));
    });
    expect(bridge.calls).toEqual([{ cmd: 'write_clipboard', args: { text: '- Call the bank\n- Buy milk' } }]);
    expect(showToast).toHaveBeenCalledWith('Copied 2 reminders to clipboard');
    expect(today.getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: 'Clear This week' }));
    expect(tasks.clearGroup).toHaveBeenCalledWith('2026-06-01T00:00:00.000Z', '2026-06-04T00:00:00.000Z');
    fireEvent.click(week);
    expect(week.getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(within(document.getElementById('accordion-panel-thisWeek')!).getByRole('button', { name: 'Restore reminder' }));
    expect(tasks.restoreTask).toHaveBeenCalledWith('c');
  });
});

describe('copying completed tasks', () => {
  it('"Copy all" confirms the number the copy handed over', async () => {
    const showToast = vi.fn();
    const tasks = fakeTasks([task('a', { acknowledged_at: '2026-06-04T09:00:00Z' }), task('b', { acknowledged_at: '2026-06-01T09:00:00Z' })]);
    render(<Sidebar tasks={tasks} panel="completed" showToast={showToast} />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy all' }));
    });
    expect(tasks.copyCompletedToClipboard).toHaveBeenCalledTimes(1);
    expect(showToast).toHaveBeenCalledWith('Copied 2 reminders to clipboard');
  });

  it('a copy that throws shows no toast', async () => {
    const showToast = vi.fn();
    const tasks = fakeTasks([task('a', { acknowledged_at: '2026-06-04T09:00:00Z' })]);
    tasks.copyCompletedToClipboard = vi.fn(async () => {
      throw new Error('no document');
    });
    render(<Sidebar tasks={tasks} panel="completed" showToast={showToast} />);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy all' }));
    });
    expect(showToast).not.toHaveBeenCalled();
  });
});

describe('useTaskEdit', () => {
  beforeEach(() => vi.useRealTimers());

  it('saving a title sends only the title, so a Note stays a Note and an undated task can be renamed', async () => {
    const bridge = installFakeBridge({ update_task: { ok: {} } });
    const refresh = vi.fn(async () => {});
    const { result } = renderHook(() => useTaskEdit(refresh));
    act(() => result.current.startEditing(task('n1', { title: 'Idea', kind: 'Note' })));
    act(() => result.current.setEditTitle('  Better idea '));
    await act(() => result.current.saveTaskEdits('n1'));
    expect(bridge.calls).toEqual([{ cmd: 'update_task', args: { id: 'n1', updates: { title: 'Better idea' } } }]);
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(result.current.editingTaskId).toBeNull();
  });

  it('saving a due time sends the instant and the Reminder kind', async () => {
    const bridge = installFakeBridge({ update_task: { ok: {} } });
    const { result } = renderHook(() => useTaskEdit());
    act(() => result.current.openDueEditor(task('n1', { due_at: '2026-06-04T12:00:00Z' })));
    expect(result.current.dueEditorLocal).toBe('2026-06-04T12:00');
    act(() => result.current.setDueEditorLocal('2026-06-05T08:30'));
    await act(() => result.current.saveDueEdit('n1'));
    expect(bridge.calls[0].args).toEqual({ id: 'n1', updates: { due_at: '2026-06-05T08:30:00.000Z', kind: 'Reminder' } });
    expect(result.current.editingDueTaskId).toBeNull();
  });

  it.each([
    ['title', 'Could not save: repository error: not found'],
    ['due', 'Could not update due time: repository error: not found'],
  ])('a failed %s save alerts and stays open', async (which, text) => {
    installFakeBridge({ update_task: { err: 'repository error: not found' } });
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const { result } = renderHook(() => useTaskEdit());
    const t = task('x', { due_at: '2026-06-04T12:00:00Z' });
    if (which === 'title') {
      act(() => result.current.startEditing(t));
      await act(() => result.current.saveTaskEdits('x'));
      expect(result.current.editingTaskId).toBe('x');
    } else {
      act(() => result.current.openDueEditor(t));
      await act(() => result.current.saveDueEdit('x'));
      expect(result.current.editingDueTaskId).toBe('x');
    }
    expect(alert).toHaveBeenCalledWith(text);
    expect(result.current.editSaving || result.current.dueEditorSaving).toBe(false);
  });
});
