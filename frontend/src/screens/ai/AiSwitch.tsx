export interface AiSwitchProps {
  on: boolean;
  disabled: boolean;
  onToggle: () => void;
}

/** The AI mode switch beside the title input. */
export function AiSwitch({ on, disabled, onToggle }: AiSwitchProps) {
  return (
    <button
      type="button"
      className={on ? 'ai-switch ai-switch--on' : 'ai-switch'}
      role="switch"
      aria-checked={on}
      aria-label={on ? 'Turn AI off' : 'Turn AI on'}
      title={on ? 'AI parsing on — type naturally and press Enter' : 'AI parsing off — manual title + time preset'}
      disabled={disabled}
      onClick={onToggle}
    >
      <span className="ai-switch-track" aria-hidden="true">
        <span className="ai-switch-thumb" />
      </span>
      <span className="ai-switch-label">AI</span>
    </button>
  );
}
