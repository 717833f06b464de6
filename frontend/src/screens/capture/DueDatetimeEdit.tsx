import { useEffect, useRef, useState } from 'react';
import {
  daysInMonth,
  formatLocalDateTime,
  localPartsOf,
  nextWholeMinuteMs,
  nextWholeMinuteText,
  parseLocalDateTime,
  type LocalDateTimeParts,
} from './localDateTime';

export interface DueDatetimeEditProps {
  /** Local "YYYY-MM-DDTHH:MM", or empty. */
  value: string;
  onChange: (value: string) => void;
  className?: string;
  /** "add" never leaves the value empty and refuses past days; "edit" can clear it. */
  variant?: 'edit' | 'add';
  /** The clock that decides which days count as past; the current time when left out. */
  nowMs?: number;
}

const WEEKDAYS = ['Su', 'Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa'];
const HOURS = Array.from({ length: 24 }, (_, i) => i);
const MINUTES = Array.from({ length: 60 }, (_, i) => i);
const pad = (n: number) => String(n).padStart(2, '0');

function dayKey(year: number, month: number, day: number): number {
  return year * 10_000 + month * 100 + day;
}

/** The calendar and hour/minute editor of a local due time. */
export function DueDatetimeEdit({ value, onChange, className, variant = 'edit', nowMs }: DueDatetimeEditProps) {
  const isAdd = variant === 'add';
  const parsed = parseLocalDateTime(value);
  // Today as of when the editor was first shown.
  const [todayKey] = useState(() => {
    const t = localPartsOf(nowMs ?? Date.now());
    return dayKey(t.year, t.month, t.day);
  });
  const [shown, setShown] = useState(() => {
    const base = parsed ?? localPartsOf(Date.now());
    return { year: base.year, month: base.month };
  });

  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  useEffect(() => {
    if (isAdd && value === '') onChangeRef.current(nextWholeMinuteText(Date.now()));
  }, [isAdd, value]);

  useEffect(() => {
    const p = parseLocalDateTime(value);
    if (p) setShown({ year: p.year, month: p.month });
  }, [value]);

  const rootClass = ['due-datetime-edit', isAdd && 'due-datetime-edit--add', className].filter(Boolean).join(' ');

  if (!parsed && !isAdd) {
    return (
      <div className={rootClass}>
        <div className="due-datetime-edit-empty">
          <span className="due-datetime-edit-empty-label">No due time</span>
          <button
            type="button"
            className="qm-btn qm-btn--chip due-datetime-edit-set-due-btn"
            onClick={() => onChange(nextWholeMinuteText(Date.now()))}
          >
            Set due
          </button>
        </div>
      </div>
    );
  }

  const base: LocalDateTimeParts = parsed ?? localPartsOf(nextWholeMinuteMs(Date.now()));
  const monthLength = daysInMonth(shown.year, shown.month);
  // A day the shown month lacks (the 31st in April) is pulled back to its last day.
  const write = (fields: Partial<LocalDateTimeParts>) => {
    const next = { ...base, year: shown.year, month: shown.month, ...fields };
    next.day = Math.min(next.day, daysInMonth(next.year, next.month));
    onChange(formatLocalDateTime(next));
  };

  const step = (by: 1 | -1) =>
    setShown(({ year, month }) => {
      const m = month + by;
      if (m < 1) return { year: year - 1, month: 12 };
      if (m > 12) return { year: year + 1, month: 1 };
      return { year, month: m };
    });

  const lead = new Date(shown.year, shown.month - 1, 1).getDay();
  const cells = Array.from({ length: 42 }, (_, i) => {
    const day = i - lead + 1;
    return day >= 1 && day <= monthLength ? day : null;
  });
  const title = new Date(shown.year, shown.month - 1, 1).toLocaleDateString(undefined, {
    month: 'long',
    year: 'numeric',
  });

  return (
    <div className={rootClass}>
      <div className={['due-datetime-edit-panel', isAdd && 'due-datetime-edit-panel--add'].filter(Boolean).join(' ')}>
        <div className="due-datetime-cal">
          <div className="due-datetime-cal-header">
            <button type="button" className="due-datetime-nav-btn" aria-label="Previous month" onClick={() => step(-1)}>
              ‹
            </button>
            <span className="due-datetime-cal-title">{title}</span>
            <button type="button" className="due-datetime-nav-btn" aria-label="Next month" onClick={() => step(1)}>
              ›
            </button>
          </div>
          <div className="due-datetime-weekdays">
            {WEEKDAYS.map((w) => (
              <span key={w} className="due-datetime-weekday">
                {w}
              </span>
            ))}
          </div>
          <div className="due-datetime-grid" role="group" aria-label="Choose day">
            {cells.map((day, i) => {
              if (day === null) return <span key={i} className="due-datetime-cell due-datetime-cell-empty" />;
              const key = dayKey(shown.year, shown.month, day);
              const selected = !!parsed && key === dayKey(parsed.year, parsed.month, parsed.day);
              const past = key < todayKey;
              const cls = [
                'due-datetime-cell',
                'due-datetime-day',
                selected && 'is-selected',
                key === todayKey && 'is-today',
                past && 'is-past',
              ]
                .filter(Boolean)
                .join(' ');
              return (
                <button
                  key={i}
                  type="button"
                  className={cls}
                  disabled={past}
                  aria-pressed={selected}
                  onClick={() => {
                    if (past && isAdd) return;
                    write({ day });
                  }}
                >
                  {day}
                </button>
              );
            })}
          </div>
        </div>
        <div className="due-datetime-time-row" role="group" aria-label="Time">
          <label className="due-datetime-time-label">
            <span className="due-datetime-time-kicker">Hour</span>
            <select
              className="due-datetime-select"
              value={base.hour}
              onChange={(e) => write({ day: base.day, hour: Number(e.target.value) })}
            >
              {HOURS.map((h) => (
                <option key={h} value={h}>
                  {pad(h)}
                </option>
              ))}
            </select>
          </label>
          <span className="due-datetime-time-sep">:</span>
          <label className="due-datetime-time-label">
            <span className="due-datetime-time-kicker">Min</span>
            <select
              className="due-datetime-select"
              value={base.minute}
              onChange={(e) => write({ day: base.day, minute: Number(e.target.value) })}
            >
              {MINUTES.map((m) => (
                <option key={m} value={m}>
                  {pad(m)}
                </option>
              ))}
            </select>
          </label>
        </div>
        {!isAdd && (
          <div className="due-datetime-footer">
            <button type="button" className="qm-btn qm-btn--chip due-datetime-clear-btn" onClick={() => onChange('')}>
              Clear due time
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
