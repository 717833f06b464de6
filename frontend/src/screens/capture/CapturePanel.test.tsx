import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '../../bridge';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { useAiParse } from '../ai/useAiParse';
import { CapturePanel } from './CapturePanel';
import { useCaptureFlow } from './useCaptureFlow';
import { useFlyout } from '../../app/useFlyout';
import { usePersistReminder } from './usePersistReminder';
import { setDocumentHidden } from '../../test/visibility';

const NOW = new Date('2026-06-01T10:00:00').getTime();

function Harness({ onTuck }: { onTuck: () => void }) {
  const captureFlow = useCaptureFlow(Date.now());
  const aiParse = useAiParse();
  const fly = useFlyout();
  const persistReminder = usePersistReminder({
    ...fly,
    captureFlow,
    handleSubmit: async (title, dueAtIso) => {
      await invoke('create_timed_task', { title, dueAtIso });
    },
    minimizeWhenIdleQuiet: async (force = false) => {
      await invoke('minimize_when_idle', { force });
    },
    scheduleSidebarTuck: onTuck,
  });
  return (
    <CapturePanel
      captureFlow={captureFlow}
      aiParse={aiParse}
      persistReminder={persistReminder}
      flyout={fly.flyout}
      flyoutPhase={fly.flyoutPhase}
    />
  );
}

let bridge: FakeBridge;
const tuck = vi.fn();

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date', 'requestAnimationFrame', 'cancelAnimationFrame'],
  });
  vi.setSystemTime(NOW);
  bridge = installFakeBridge({ create_timed_task: { ok: {} }, minimize_when_idle: { err: 'Cannot minimize: a reminder is already due.' } });
  tuck.mockClear();
});
afterEach(() => vi.useRealTimers());

const input = () => screen.getByRole('textbox', { name: 'Reminder title' });
const selected = () => [...document.querySelectorAll('.preset-chip-grid .qm-btn--selected')].map((b) => b.textContent);
// The chip "30 min" and the submit button share the name "Set reminder for 30 min".
const submitButton = () => document.querySelector<HTMLButtonElement>('button[type=submit]')!;
const calls = (cmd: string) => bridge.calls.filter((c) => c.cmd === cmd).map((c) => c.args);

describe('CapturePanel', () => {
  it('starts on "30 min" and arrows cycle through the choices, custom included', () => {
    render(<Harness onTuck={tuck} />);
    expect(selected()).toEqual(['30 min']);
    expect(submitButton()).toHaveTextContent('Set reminder for 30 min');
    expect(submitButton()).toBeDisabled();
    const steps: Array<[string, string]> = [
      ['ArrowRight', '1 hr'],
      ['ArrowUp', '2 hr'],
      ['ArrowRight', 'In the morning'],
      ['ArrowRight', 'Custom'],
      ['ArrowRight', '5 min'],
      ['ArrowLeft', 'Custom'],
      ['ArrowDown', 'In the morning'],
    ];
    for (const [key, label] of steps) {
      fireEvent.keyDown(input(), { key });
      expect(selected()).toEqual([label]);
    }
    expect(screen.getByText('Tomorrow')).toHaveClass('capture-dial-value');
  });

  it('Enter on a blank title asks for one and sends nothing', () => {
    render(<Harness onTuck={tuck} />);
    fireEvent.change(input(), { target: { value: '   ' } });
    expect(submitButton()).toBeDisabled();
    fireEvent.keyDown(input(), { key: 'Enter' });
    expect(screen.getByRole('alert')).toHaveTextContent('Reminder title is required.');
    expect(calls('create_timed_task')).toEqual([]);
  });

  it('saves with the chosen preset, resets, and asks to minimise with force after 1.2 s', async () => {
    render(<Harness onTuck={tuck} />);
    fireEvent.change(input(), { target: { value: '  Water plants ' } });
    fireEvent.keyDown(input(), { key: 'ArrowLeft' });
    await act(async () => {
      fireEvent.keyDown(input(), { key: 'Enter' });
    });
    expect(calls('create_timed_task')).toEqual([{ title: 'Water plants', dueAtIso: '2026-06-01T08:15:00.000Z' }]);
    expect(input()).toHaveValue('');
    expect(selected()).toEqual(['30 min']);
    expect(tuck).toHaveBeenCalledTimes(1);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1199);
    });
    expect(calls('minimize_when_idle')).toEqual([]);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
    });
    expect(calls('minimize_when_idle')).toEqual([{ force: true }]);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a passed custom time is moved to its next occurrence', async () => {
    render(<Harness onTuck={tuck} />);
    fireEvent.click(screen.getByRole('button', { name: 'Custom reminder time' }));
    fireEvent.change(screen.getByRole('combobox', { name: 'Hour' }), { target: { value: '8' } });
    fireEvent.change(screen.getByRole('combobox', { name: 'Min' }), { target: { value: '0' } });
    fireEvent.change(input(), { target: { value: 'Gym' } });
    await act(async () => {
      fireEvent.click(submitButton());
    });
    expect(calls('create_timed_task')).toEqual([{ title: 'Gym', dueAtIso: '2026-06-02T06:00:00.000Z' }]);
  });

  it('a failed save puts the title back, shows the error, and still resets the choice', async () => {
    bridge.answers.create_timed_task = { err: 'repository error: disk full' };
    render(<Harness onTuck={tuck} />);
    fireEvent.change(input(), { target: { value: 'Pay rent' } });
    fireEvent.keyDown(input(), { key: 'ArrowRight' });
    await act(async () => {
      fireEvent.keyDown(input(), { key: 'Enter' });
    });
    expect(input()).toHaveValue('Pay rent');
    expect(screen.getByRole('alert')).toHaveTextContent('Could not add reminder: repository error: disk full');
    expect(selected()).toEqual(['30 min']);
    expect(tuck).not.toHaveBeenCalled();
    fireEvent.change(input(), { target: { value: '' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('outside the desktop runtime a save explains why it cannot happen', async () => {
    delete window.__quillomore;
    render(<Harness onTuck={tuck} />);
    fireEvent.change(input(), { target: { value: 'Pay rent' } });
    await act(async () => {
      fireEvent.keyDown(input(), { key: 'Enter' });
    });
    expect(screen.getByRole('alert')).toHaveTextContent('Saving requires the Quillomore app runtime.');
    expect(input()).toHaveValue('Pay rent');
  });

  it('in AI mode the arrows stay with the caret and the placeholder rotates every 3 s until typing', () => {
    render(<Harness onTuck={tuck} />);
    fireEvent.click(screen.getByRole('switch', { name: 'Turn AI on' }));
    expect(screen.getByRole('switch', { name: 'Turn AI off' })).toHaveClass('ai-switch--on');
    expect(screen.getByRole('button', { name: 'Set reminder with AI' })).toBeInTheDocument();
    fireEvent.keyDown(input(), { key: 'ArrowRight' });
    expect(selected()).toEqual(['30 min']);
    const first = input().getAttribute('placeholder');
    act(() => vi.advanceTimersByTime(3000));
    const second = input().getAttribute('placeholder');
    expect(second).not.toBe(first);
    fireEvent.change(input(), { target: { value: 'x' } });
    act(() => vi.advanceTimersByTime(9000));
    expect(input().getAttribute('placeholder')).toBe(second);
  });

  it('in AI mode the placeholder stands still while the window is hidden and rotates again once shown', () => {
    try {
      render(<Harness onTuck={tuck} />);
      fireEvent.click(screen.getByRole('switch', { name: 'Turn AI on' }));
      act(() => setDocumentHidden(true));
      const hidden = input().getAttribute('placeholder');
      act(() => vi.advanceTimersByTime(9000));
      expect(input().getAttribute('placeholder')).toBe(hidden);
      act(() => setDocumentHidden(false));
      act(() => vi.advanceTimersByTime(3000));
      expect(input().getAttribute('placeholder')).not.toBe(hidden);
    } finally {
      setDocumentHidden(false);
    }
  });

  describe('AI mode', () => {
    const parsed = (title: string, aheadMs: number) => ({ ok: { title, dueAtIso: new Date(NOW + aheadMs).toISOString() } });

    async function parse(text: string) {
      fireEvent.click(screen.getByRole('switch', { name: 'Turn AI on' }));
      fireEvent.change(input(), { target: { value: text } });
      await act(async () => {
        fireEvent.keyDown(input(), { key: 'Enter' });
        await vi.advanceTimersByTimeAsync(100);
      });
    }

    it('Confirm saves the parsed title and time', async () => {
      bridge.answers.ai_parse_reminder = parsed('Call mum', 2 * 3_600_000);
      render(<Harness onTuck={tuck} />);
      await parse('call mum in 2 hours');
      expect(screen.getByText('AI parsed your reminder')).toBeInTheDocument();
      expect(screen.getByText('2h')).toHaveClass('ai-preview-due-duration');
      expect(screen.getByRole('button', { name: 'Confirm' })).toHaveFocus();
      await act(async () => {
        fireEvent.keyDown(screen.getByRole('button', { name: 'Discard' }), { key: 'Enter' });
      });
      expect(calls('create_timed_task')).toEqual([{ title: 'Call mum', dueAtIso: '2026-06-01T10:00:00.000Z' }]);
    });

    it.each([
      ['30 min 40 s ahead picks the "30 min" preset', 30 * 60_000 + 40_000, '30 min', null],
      ['45 min ahead is a custom time', 45 * 60_000, 'Custom', 'Custom time set for'],
    ])('Edit: %s and leaves AI mode', async (_, ahead, chip, confirmLine) => {
      bridge.answers.ai_parse_reminder = parsed('Stretch', ahead);
      render(<Harness onTuck={tuck} />);
      await parse('stretch soon');
      await act(async () => {
        fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
        await vi.advanceTimersByTimeAsync(50);
      });
      expect(input()).toHaveValue('Stretch');
      expect(input()).toHaveFocus();
      expect(selected()).toEqual([chip]);
      expect(screen.getByRole('switch', { name: 'Turn AI on' })).toBeInTheDocument();
      if (confirmLine) expect(screen.getByText(new RegExp(confirmLine))).toHaveClass('capture-dial-confirm');
    });

    it('Discard gives back the typed text', async () => {
      bridge.answers.ai_parse_reminder = parsed('Stretch', 3_600_000);
      render(<Harness onTuck={tuck} />);
      await parse('stretch in an hour');
      fireEvent.click(screen.getByRole('button', { name: 'Discard' }));
      expect(input()).toHaveValue('stretch in an hour');
      expect(calls('create_timed_task')).toEqual([]);
    });

    it('an answer in the past explains itself and keeps its preview', async () => {
      bridge.answers.ai_parse_reminder = parsed('Breakfast', -3_600_000);
      render(<Harness onTuck={tuck} />);
      await parse('breakfast at 9');
      expect(screen.getByRole('alert')).toHaveTextContent(
        'Cannot set a reminder in the past. The AI parsed this as already due — try rephrasing with a specific future time.',
      );
      expect(screen.getByText('Now')).toHaveClass('ai-preview-due-duration');
    });
  });
});
