import { act, fireEvent, render, screen } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import type { AiConfigResponse } from '../../types';
import { AiSettingsCard } from './AiSettingsCard';
import { privacyDestination, providerOf } from './aiSettingsProviders';
import { EMPTY_AI_CONFIG, useAiConfig, type AiConfigState } from './useAiConfig';

let state: AiConfigState;
/** Loads the configuration first and then mounts the card, as opening the settings screen does. */
function Harness({ initial, toggle = '' }: { initial: Partial<AiConfigResponse>; toggle?: string }) {
  state = useAiConfig();
  const [ready, setReady] = useState(false);
  useEffect(() => {
    state.setAiConfigRaw({ ...EMPTY_AI_CONFIG, ...initial });
    setReady(true);
  }, []);
  if (!ready) return null;
  return <AiSettingsCard aiConfig={state} aiToggleShortcut={toggle} updateAiToggleShortcut={vi.fn(async () => {})} />;
}

const NOTE_TAIL = ' Your existing reminders, settings, and other data are never included. Use Ollama or LM Studio to keep everything on your computer.';
const note = () => document.querySelector('.ai-settings-privacy-note')?.textContent;
const configsSent = (fake: ReturnType<typeof installFakeBridge>) =>
  fake.calls.filter((c) => c.cmd === 'set_ai_config').map((c) => c.args.config);

describe('privacy note', () => {
  it.each([
    ['https://api.openai.com/v1', 'api.openai.com over HTTPS.'],
    ['http://localhost:11434/v1', 'localhost over HTTP.'],
    ['  HTTP://127.0.0.1:1234/v1/  ', '127.0.0.1 over HTTP.'],
    ['', 'your AI provider over HTTPS.'],
    ['api.openai.com/v1', 'your AI provider over HTTPS.'],
    ['not a url', 'your AI provider over HTTPS.'],
  ])('%j names %j', (baseUrl, text) => {
    installFakeBridge({ set_ai_config: { ok: null } });
    render(<Harness initial={{ enabled: true, baseUrl }} />);
    expect(note()).toBe(`When AI is on, the text you type in the capture box is sent to ${text}${NOTE_TAIL}`);
  });

  it('is hidden while AI is off, as is the AI-toggle shortcut', () => {
    render(<Harness initial={{ baseUrl: 'https://api.openai.com/v1', apiKey: 'k', model: 'm' }} />);
    expect(note()).toBeUndefined();
    expect(screen.queryByText('AI toggle shortcut')).toBeNull();
    expect(screen.getByRole('group', { name: 'Default input mode' })).toBeInTheDocument();
  });

  it('while AI is on the AI-toggle shortcut shows in its recorder', () => {
    installFakeBridge({ set_ai_config: { ok: null } });
    render(<Harness initial={{ enabled: true }} toggle="Control+Alt+I" />);
    expect(screen.getByText('AI toggle shortcut')).toBeInTheDocument();
    expect(document.querySelector('.shortcut-pill')).toHaveTextContent('Ctrl Alt I');
    expect(screen.queryByRole('group', { name: 'Default input mode' })).toBeNull();
  });

  it('privacyDestination reads only absolute addresses', () => {
    expect(privacyDestination('https://[::1]:8080/v1')).toEqual({ host: '[::1]', transport: 'HTTPS' });
  });
});

describe('provider of an address', () => {
  it.each([
    ['https://api.openai.com/v1', 'openai'],
    ['https://api.openai.com/v1//', 'openai'],
    [' http://localhost:11434/v1 ', 'ollama'],
    ['https://example.test/v1', 'custom'],
    ['', null],
  ])('%j is %j', (address, id) => expect(providerOf(address)).toBe(id));
});

describe('AI settings card', () => {
  it('a preset fills address and model and saves the whole configuration; the key stays', () => {
    const fake = installFakeBridge({ set_ai_config: { ok: null } });
    render(<Harness initial={{ enabled: true, apiKey: 'secret' }} />);
    const list = screen.getByRole('combobox') as HTMLSelectElement;
    expect(list.value).toBe('');
    fireEvent.change(list, { target: { value: 'lmstudio' } });
    expect(configsSent(fake)).toEqual([
      { enabled: true, baseUrl: 'http://localhost:1234/v1', apiKey: 'secret', model: '', defaultEnabled: false },
    ]);
    expect(screen.getByRole('button', { name: 'Test connection' })).toBeDisabled();
    expect(screen.queryByRole('group', { name: 'Default input mode' })).toBeNull();

    fireEvent.change(screen.getByPlaceholderText('gpt-4o-mini'), { target: { value: 'qwen' } });
    expect(screen.getByRole('button', { name: 'Test connection' })).toBeEnabled();
    fireEvent.change(list, { target: { value: 'custom' } });
    expect(configsSent(fake).at(-1)).toMatchObject({ baseUrl: '', model: '' });
  });

  it('typing an address of a preset selects it; clearing the field keeps the selection', () => {
    installFakeBridge({ set_ai_config: { ok: null } });
    render(<Harness initial={{ baseUrl: 'https://example.test' }} />);
    const list = screen.getByRole('combobox') as HTMLSelectElement;
    const field = screen.getByPlaceholderText('https://api.openai.com/v1');
    expect(list.value).toBe('custom');
    fireEvent.change(field, { target: { value: 'https://api.groq.com/openai/v1/' } });
    expect(list.value).toBe('groq');
    fireEvent.change(field, { target: { value: '' } });
    expect(list.value).toBe('groq');
  });

  it('the connection test reports the parsed title; an edit clears the result', async () => {
    const fake = installFakeBridge({
      set_ai_config: { ok: null },
      ai_parse_reminder: { ok: { title: 'Test reminder', dueAtIso: '2030-01-01T09:05:00Z' } },
    });
    render(<Harness initial={{ enabled: true, baseUrl: 'https://api.openai.com/v1', apiKey: 'k', model: 'gpt-4o-mini' }} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Test connection' })));
    expect(fake.calls.find((c) => c.cmd === 'ai_parse_reminder')?.args).toEqual({ text: 'Test reminder in 5 minutes' });
    expect(screen.getByText('✓ Connected — parsed "Test reminder"')).toBeInTheDocument();
    fireEvent.change(screen.getByPlaceholderText('gpt-4o-mini'), { target: { value: 'gpt-4o' } });
    expect(screen.queryByText(/Connected/)).toBeNull();
  });

  it.each([
    [{ message: 'Error: Invalid API key (401)', diagnostic: 'HTTP 401 from api.openai.com' }, '✗ Invalid API key (401)'],
    ['error invoking ai_parse_reminder: Error: provider down', '✗ provider down'],
    [{ message: 'Bad reply — Raw content: {"x":1}' }, '✗ Bad reply'],
    [{ message: '   ' }, "✗ Couldn't understand the AI reply — try rephrasing"],
    [{ message: 'x'.repeat(250) }, `✗ ${'x'.repeat(197)}…`],
  ])('a failed test shows the normalised message of %j', async (failure, text) => {
    installFakeBridge({ set_ai_config: { ok: null }, ai_parse_reminder: { err: failure } });
    render(<Harness initial={{ enabled: true, baseUrl: 'https://api.openai.com/v1', apiKey: 'k', model: 'm' }} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Test connection' })));
    expect(document.querySelector('.ai-settings-test-result--failed')?.textContent).toContain(text);
  });

  it('reads "Testing…" while the test runs', async () => {
    let answer: (v: unknown) => void = () => {};
    installFakeBridge({ ai_parse_reminder: () => new Promise((resolve) => (answer = resolve)) });
    render(<Harness initial={{ baseUrl: 'https://api.openai.com/v1', apiKey: 'k', model: 'm' }} />);
    fireEvent.click(screen.getByRole('button', { name: 'Test connection' }));
    expect(screen.getByRole('button', { name: 'Testing…' })).toBeDisabled();
    await act(async () => answer({ title: 'T', dueAtIso: '' }));
    expect(screen.getByRole('button', { name: 'Test connection' })).toBeEnabled();
  });

  it('outside the app edits change nothing and send nothing', () => {
    render(<Harness initial={{}} />);
    fireEvent.click(screen.getByRole('button', { name: 'On' }));
    expect(screen.getByRole('button', { name: 'Off' })).toHaveClass('settings-choice-btn-active');
  });

  it('the setup guide opens through the URL opener', () => {
    const fake = installFakeBridge({ 'plugin:opener|open_url': { ok: null } });
    render(<Harness initial={{}} />);
    fireEvent.click(screen.getByRole('link', { name: 'Setup guide →' }));
    expect(fake.calls.filter((c) => c.cmd === 'plugin:opener|open_url')).toEqual([
      { cmd: 'plugin:opener|open_url', args: { url: expect.stringMatching(/^https:\/\//) } },
    ]);
  });
});
