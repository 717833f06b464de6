import { AnimatePresence, motion } from 'framer-motion';
import { useEffect, useState, type FormEvent, type KeyboardEvent } from 'react';
import { usePageShown } from '../../hooks/usePageShown';
import { ClearableInput } from '../../settings/ClearableInput';
import { AiLoadingPanel } from '../ai/AiLoadingPanel';
import { AiPreviewCard } from '../ai/AiPreviewCard';
import { AiSwitch } from '../ai/AiSwitch';
import { AI_EXAMPLES, EXAMPLE_ROTATE_MS, advanceExample, currentExampleIndex } from '../ai/aiExamples';
import { ErrorCopyButton } from '../ai/ErrorCopyButton';
import { useAiCaptureActions } from '../ai/useAiCaptureActions';
import type { AiParse } from '../ai/useAiParse';
import { CUSTOM_CHOICE, PRESETS, stepChoice } from './captureRules';
import { DueDatetimeEdit } from './DueDatetimeEdit';
import { TITLE_REQUIRED, type CaptureFlow, type PersistReminder } from './useCaptureFlow';
import type { Flyout, FlyoutPhase } from './usePersistReminder';
import './capturePanel.css';

export interface CapturePanelProps {
  captureFlow: CaptureFlow;
  aiParse: AiParse;
  /** The shell's save step: flying title, `create_timed_task`, minimise. */
  persistReminder: PersistReminder;
  flyout: Flyout | null;
  flyoutPhase: FlyoutPhase;
}

const MANUAL_PLACEHOLDER = "What's worth remembering?";
const NEXT_KEYS = new Set(['ArrowRight', 'ArrowUp']);
const PREVIOUS_KEYS = new Set(['ArrowLeft', 'ArrowDown']);

/** Title field, due presets or the AI mode, and save. */
export function CapturePanel({ captureFlow, aiParse, persistReminder, flyout, flyoutPhase }: CapturePanelProps) {
  const flow = captureFlow;
  const { aiEnabled, parsing, preview, parseError } = aiParse;
  const { onAiSubmit, onAiConfirm, onAiEdit, onAiDiscard } = useAiCaptureActions(flow, aiParse, persistReminder);
  const [exampleIndex, setExampleIndex] = useState(currentExampleIndex);
  const titleEmpty = flow.quickTitle.trim() === '';
  const showPreview = !!preview && !parsing;
  const isCustom = flow.selectedPresetIndex === CUSTOM_CHOICE;
  const flyingHere = !!flyout && flyoutPhase === 'source';
  const { setQuickError, setQuickInfo } = flow;
  const { clearParseError } = aiParse;

  useEffect(() => {
    if (!titleEmpty) return;
    setQuickError(null);
    setQuickInfo(null);
    clearParseError();
  }, [titleEmpty, setQuickError, setQuickInfo, clearParseError]);

  // A hidden window shows no placeholder: the rotation waits until the panel is shown again.
  const shown = usePageShown();
  const rotating = shown && aiEnabled && flow.quickTitle === '' && !parsing;
  useEffect(() => {
    if (!rotating) return;
    const timer = window.setInterval(() => setExampleIndex(advanceExample()), EXAMPLE_ROTATE_MS);
    return () => window.clearInterval(timer);
  }, [rotating]);

  const submit = () => {
    if (titleEmpty) {
      flow.setQuickError(TITLE_REQUIRED);
      return;
    }
    if (aiEnabled) void onAiSubmit();
    else void flow.submitCaptureReminder(persistReminder);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (parsing) {
      e.preventDefault();
      return;
    }
    if (!aiEnabled && (NEXT_KEYS.has(e.key) || PREVIOUS_KEYS.has(e.key))) {
      e.preventDefault();
      flow.setSelectedPresetIndex(stepChoice(flow.selectedPresetIndex, NEXT_KEYS.has(e.key) ? 1 : -1));
      return;
    }
    if (e.key === 'Enter') {
      e.preventDefault();
      submit();
    }
  };

  const onFormSubmit = (e: FormEvent) => {
    e.preventDefault();
    if (parsing || showPreview) return;
    submit();
  };

  const display = flow.selectedDisplayTime;
  const submitLabel = aiEnabled ? 'Set reminder with AI' : `Set reminder for ${display.duration}`;

  return (
    <form className="quick-add-panel capture-dial-panel" aria-busy={parsing} onSubmit={onFormSubmit}>
      {!showPreview && (
        <div className="quick-add-row">
          <ClearableInput
            inputRef={flow.quickInputRef}
            className={flyingHere ? 'qm-input quick-add-input quick-add-input--flying' : 'qm-input quick-add-input'}
            type="text"
            aria-label="Reminder title"
            autoComplete="off"
            placeholder={aiEnabled ? AI_EXAMPLES[exampleIndex] : MANUAL_PLACEHOLDER}
            disabled={parsing}
            value={flow.quickTitle}
            onChange={(value) => {
              if (parsing) return;
              flow.setQuickTitle(value);
              if (flow.quickError) flow.setQuickError(null);
            }}
            onKeyDown={onKeyDown}
          />
          {flyingHere && flyout && (
            <motion.span
              className="persist-fly-source"
              layoutId={flyout.layoutId}
              title={flyout.title}
              // Centred on the field by the style sheet; framer-motion owns the transform, so the shift is given here.
              style={{ y: '-50%' }}
              initial={{ opacity: 0, scale: 0.96 }}
              animate={{ opacity: 1, scale: 1 }}
              transition={{ duration: 0.18 }}
            >
              {flyout.title}
            </motion.span>
          )}
          <AiSwitch on={aiEnabled} disabled={parsing} onToggle={aiParse.toggleAiEnabled} />
        </div>
      )}

      <AnimatePresence initial={false}>
        {showPreview && preview && (
          <AiPreviewCard
            key={`${preview.originalText}|${preview.dueAtIso}`}
            title={preview.title}
            dueAtIso={preview.dueAtIso}
            onConfirm={() => void onAiConfirm()}
            onEdit={onAiEdit}
            onDiscard={onAiDiscard}
          />
        )}
      </AnimatePresence>

      {!showPreview && (
        <>
          <div className={aiEnabled || parsing ? 'time-selector time-selector--folded' : 'time-selector'}>
            <div className="time-selector-display">
              <span className="capture-dial-value">{display.duration}</span>
              <span className="capture-dial-deadline">{display.deadline}</span>
              {isCustom && <span className="capture-dial-confirm">Custom time set for {display.deadline}</span>}
            </div>
            <div className="preset-chip-grid">
              {PRESETS.map((preset, index) => (
                <button
                  key={preset.label}
                  type="button"
                  className={
                    flow.selectedPresetIndex === index ? 'qm-btn qm-btn--chip qm-btn--selected' : 'qm-btn qm-btn--chip'
                  }
                  aria-label={`Set reminder for ${preset.label}`}
                  aria-pressed={flow.selectedPresetIndex === index}
                  disabled={parsing}
                  onClick={() => flow.setSelectedPresetIndex(index)}
                >
                  {preset.label}
                </button>
              ))}
              <button
                type="button"
                className={isCustom ? 'qm-btn qm-btn--chip qm-btn--selected' : 'qm-btn qm-btn--chip'}
                aria-label="Custom reminder time"
                aria-pressed={isCustom}
                disabled={parsing}
                onClick={() => flow.setSelectedPresetIndex(CUSTOM_CHOICE)}
              >
                Custom
              </button>
            </div>
            <AnimatePresence initial={false}>
              {isCustom && (
                <motion.div
                  key="custom"
                  className="custom-time-editor"
                  initial={{ height: 0, opacity: 0 }}
                  animate={{ height: 'auto', opacity: 1 }}
                  exit={{ height: 0, opacity: 0 }}
                  transition={{ duration: 0.4 }}
                  style={{ maxHeight: 420, overflow: 'hidden' }}
                >
                  <DueDatetimeEdit
                    variant="add"
                    value={flow.customDatetimeLocal}
                    onChange={flow.setCustomDatetimeLocal}
                  />
                </motion.div>
              )}
            </AnimatePresence>
          </div>
          {parsing ? (
            <AiLoadingPanel />
          ) : (
            <button
              type="submit"
              className="qm-btn qm-btn--emphasis capture-set-reminder-btn"
              disabled={titleEmpty}
            >
              {submitLabel}
            </button>
          )}
        </>
      )}

      {!parsing &&
        (parseError ? (
          <div className="quick-error" role="alert">
            {parseError.message}
            {parseError.diagnostic && <ErrorCopyButton text={parseError.diagnostic} />}
          </div>
        ) : (
          <>
            {flow.quickInfo && (
              <div className="quick-success" role="status">
                {flow.quickInfo}
              </div>
            )}
            {flow.quickError && (
              <div className="quick-error" role="alert">
                {flow.quickError}
              </div>
            )}
          </>
        ))}
    </form>
  );
}
