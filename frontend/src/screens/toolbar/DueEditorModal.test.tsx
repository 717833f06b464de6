import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { DueEditorModal, type DueEditState } from './DueEditorModal';

function setup(over: Partial<DueEditState> = {}) {
  const edit: DueEditState = {
    editingDueTaskId: 'task-1',
    dueEditorLocal: '2030-01-01T09:00',
    setDueEditorLocal: vi.fn(),
    dueEditorSaving: false,
    closeDueEditor: vi.fn(),
    ...over,
  };
  const saveDueEdit = vi.fn();
  render(<DueEditorModal nowMs={0} edit={edit} saveDueEdit={saveDueEdit} />);
  return { edit, saveDueEdit };
}

describe('due editor modal', () => {
  it('is absent while no due edit is open', () => {
    setup({ editingDueTaskId: null });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('saves the task by id; Escape, Cancel and the backdrop close it, a click inside does not', () => {
    const { edit, saveDueEdit } = setup();
    const dialog = screen.getByRole('dialog', { name: 'Update due time' });
    fireEvent.click(screen.getByRole('button', { name: 'Save due time' }));
    expect(saveDueEdit).toHaveBeenCalledWith('task-1');
    fireEvent.click(dialog);
    expect(edit.closeDueEditor).not.toHaveBeenCalled();
    fireEvent.keyDown(dialog, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    fireEvent.click(document.querySelector('.due-editor-backdrop')!);
    expect(edit.closeDueEditor).toHaveBeenCalledTimes(3);
  });

  it('keeps Tab inside the dialog', () => {
    setup();
    const cancel = screen.getByRole('button', { name: 'Cancel' });
    const save = screen.getByRole('button', { name: 'Save due time' });
    save.focus();
    fireEvent.keyDown(save, { key: 'Tab' });
    expect(cancel).toHaveFocus();
    fireEvent.keyDown(cancel, { key: 'Tab', shiftKey: true });
    expect(save).toHaveFocus();
  });

  it.each([
    [{ dueEditorSaving: true }, 'Saving...'],
    [{ dueEditorLocal: '' }, 'Save due time'],
  ])('the save button is disabled with %j', (over, label) => {
    setup(over);
    expect(screen.getByRole('button', { name: label })).toBeDisabled();
  });
});
