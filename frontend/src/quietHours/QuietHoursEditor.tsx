import { useState } from 'react';
import type { QuietHoursRule, QuietHoursRuleStatus } from '../types';
import { suppressedPillParts, WEEKDAYS } from './summary';
import type { QuietHoursStateHook } from './useQuietHours';

export const QUIET_HOURS_PRESETS: ReadonlyArray<{ label: string; rule: QuietHoursRule }> = [
  { label: 'Morning Focus', rule: { days: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], dates: [], start: '08:00', end: '11:00' } },
  { label: 'Deep Work', rule: { days: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], dates: [], start: '13:00', end: '17:00' } },
  { label: 'After Hours', rule: { days: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri'], dates: [], start: '18:00', end: '22:00' } },
];

const HOURS = Array.from({ length: 24 }, (_, h) => String(h).padStart(2, '0'));
const MINUTES = ['00', '15', '30', '45'];
const STATUS_LABEL: Record<QuietHoursRuleStatus['status'], string> = {
  active: 'Active',
  inactive: 'Inactive',
  incomplete: 'Incomplete',
};

export interface QuietHoursEditorProps {
  quietHours: QuietHoursStateHook;
}

/** The settings card "Quiet hours": presets, one card per rule, and "+ Add rule". */
export function QuietHoursEditor({ quietHours }: QuietHoursEditorProps) {
  const {
    quietHoursRules: rules,
    quietHoursActive,
    quietHoursActiveEnd,
    quietHoursActiveIndices,
    ruleStati,
    addQuietHoursRule,
  } = quietHours;
  const pill = suppressedPillParts(quietHoursActiveEnd, quietHoursActiveIndices);

  return (
    <div className="quiet-hours-editor">
      <div className="quiet-hours-title-row">
        <h3>Quiet hours</h3>
        {quietHoursActive && (
          <span className="quiet-hours-status-pill quiet-hours-status-pill--active">
            {pill.head}
            {pill.rules && <span className="quiet-hours-status-pill-rules">{pill.rules}</span>}
          </span>
        )}
      </div>
      <p>Suppress reminder popups during chosen hours. Add rules for specific days or dates.</p>
      {rules.length === 0 && (
        <div className="quiet-hours-presets">
          <span className="quiet-hours-presets-label">Quick presets:</span>
          {QUIET_HOURS_PRESETS.map(({ label, rule }) => (
            <button
              key={label}
              type="button"
              className="qm-btn qm-btn--chip quiet-hours-preset-btn"
              onClick={() => addQuietHoursRule(rule)}
            >
              {`${label} (${rule.start}–${rule.end})`}
            </button>
          ))}
        </div>
      )}
      {rules.map((rule, index) => (
        <QuietHoursRuleCard
          key={index}
          index={index}
          rule={rule}
          status={ruleStati[index]?.status}
          quietHours={quietHours}
        />
      ))}
      <button type="button" className="qm-btn qm-btn--chip quiet-hours-add-btn" onClick={() => addQuietHoursRule()}>
        + Add rule
      </button>
    </div>
  );
}

interface RuleCardProps {
  index: number;
  rule: QuietHoursRule;
  status: QuietHoursRuleStatus['status'] | undefined;
  quietHours: QuietHoursStateHook;
}

function QuietHoursRuleCard({ index, rule, status, quietHours }: RuleCardProps) {
  const { savingQuietHours, isRuleDirty, saveQuietHours, removeQuietHoursRule, updateQuietHoursRule } = quietHours;
  const number = index + 1;
  const dirty = isRuleDirty(index);
  const hasDate = rule.dates.length > 0;
  const update = (changes: Partial<QuietHoursRule>) => updateQuietHoursRule(index, changes);

  const toggleDay = (day: string) => {
    const days = rule.days.includes(day) ? rule.days.filter((d) => d !== day) : [...rule.days, day];
    update({ days, dates: [] });
  };

  const changeDate = (text: string) => {
    const day = Number.parseInt(text, 10);
    if (day >= 1 && day <= 31) update({ dates: [day], days: [] });
    else update({ dates: [] });
  };

  const saveLabel = savingQuietHours ? 'Saving...' : dirty ? 'Save' : 'Saved';
  return (
    <div className="quiet-hours-rule-card">
      <div className="quiet-hours-rule-header">
        <span className="quiet-hours-rule-title">Rule {number}</span>
        {status && (
          <span className={`quiet-hours-rule-status-badge quiet-hours-rule-status-badge--${status}`}>
            {STATUS_LABEL[status]}
          </span>
        )}
        <button
          type="button"
          className={`qm-btn qm-btn--chip quiet-hours-save-btn${dirty ? '' : ' quiet-hours-save-btn--clean'}`}
          disabled={savingQuietHours || !dirty}
          onClick={() => void saveQuietHours()}
        >
          {saveLabel}
        </button>
        <button
          type="button"
          className="quiet-hours-remove-btn"
          aria-label="Remove rule"
          onClick={() => void removeQuietHoursRule(index)}
        >
          ✕
        </button>
      </div>
      <div className="quiet-hours-days" role="group" aria-label={`Rule ${number} days`}>
        {WEEKDAYS.map((day) => {
          const chosen = rule.days.includes(day);
          const classes = ['settings-choice-btn'];
          if (chosen) classes.push('settings-choice-btn-active');
          if (hasDate) classes.push('settings-choice-btn--dimmed');
          return (
            <button
              key={day}
              type="button"
              className={classes.join(' ')}
              aria-pressed={chosen}
              disabled={hasDate}
              onClick={() => toggleDay(day)}
            >
              {day}
            </button>
          );
        })}
      </div>
      <div className="quiet-hours-date-row">
        <span>or on the</span>
        <input
          type="number"
          className={`quiet-hours-date-input${hasDate ? ' quiet-hours-date-input--set' : ''}`}
          aria-label={`Rule ${number} day of month`}
          min={1}
          max={31}
          placeholder="--"
          value={hasDate ? String(rule.dates[0]) : ''}
          onChange={(e) => changeDate(e.target.value)}
        />
        <span>{hasDate ? 'of the month' : 'day of month'}</span>
      </div>
      <div className="quiet-hours-time-row">
        <TimePicker label="From" ruleNumber={number} text={rule.start} onChange={(start) => update({ start })} />
        <span className="quiet-hours-time-to">to</span>
        <TimePicker label="To" ruleNumber={number} text={rule.end} onChange={(end) => update({ end })} />
      </div>
      {status === 'incomplete' && <p className="quiet-hours-incomplete-hint">Set both times to enable this rule.</p>}
    </div>
  );
}

interface Pick {
  text: string;
  hour: string;
  minute: string;
}

function pickOf(text: string): Pick {
  return text === '' ? { text, hour: '', minute: '' } : { text, hour: text.slice(0, 2), minute: text.slice(3, 5) };
}

interface TimePickerProps {
  label: 'From' | 'To';
  ruleNumber: number;
  text: string;
  onChange: (text: string) => void;
}

/**
 * Hour and minute selectors for one "HH:MM" text. A half-made choice (only the hour) keeps the
 * text empty but stays on screen; a text changed from outside (discard, removal) replaces it.
 */
function TimePicker({ label, ruleNumber, text, onChange }: TimePickerProps) {
  const [pick, setPick] = useState<Pick>(() => pickOf(text));
  let shown = pick;
  if (pick.text !== text) {
    shown = pickOf(text);
    setPick(shown);
  }

  const choose = (hour: string, minute: string) => {
    const next = hour && minute ? `${hour}:${minute}` : '';
    setPick({ text: next, hour, minute });
    onChange(next);
  };

  return (
    <div className="quiet-hours-time-field">
      <span className="quiet-hours-time-label">{label}</span>
      <select
        className="quiet-hours-time-select"
        aria-label={`Rule ${ruleNumber} ${label.toLowerCase()} hour`}
        value={shown.hour}
        onChange={(e) => choose(e.target.value, shown.minute)}
      >
        <option value="" disabled>
          Hr
        </option>
        {HOURS.map((h) => (
          <option key={h} value={h}>
            {h}
          </option>
        ))}
      </select>
      <span className="quiet-hours-time-sep">:</span>
      <select
        className="quiet-hours-time-select"
        aria-label={`Rule ${ruleNumber} ${label.toLowerCase()} minute`}
        value={shown.minute}
        onChange={(e) => choose(shown.hour, e.target.value)}
      >
        <option value="" disabled>
          Min
        </option>
        {MINUTES.map((m) => (
          <option key={m} value={m}>
            {m}
          </option>
        ))}
      </select>
    </div>
  );
}
