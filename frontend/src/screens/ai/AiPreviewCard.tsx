import { motion } from 'framer-motion';
import { useEffect, useRef, useState } from 'react';
import { formatCountdown } from '../capture/durationLabels';
import { formatDeadline } from '../capture/localDateTime';

export interface AiPreviewCardProps {
  title: string;
  dueAtIso: string;
  onConfirm: () => void;
  onEdit: () => void;
  onDiscard: () => void;
}

/** Duration and date of a parsed due instant, as the card shows them. */
export function previewDueLine(dueAtIso: string, nowMs: number): { duration: string; date: string | null } {
  const at = Date.parse(dueAtIso);
  if (!(at > nowMs)) return { duration: 'Now', date: null };
  return { duration: formatCountdown(at, nowMs), date: formatDeadline(at) };
}

/** The parsed reminder with Discard, Edit and Confirm; Enter anywhere in it confirms. */
export function AiPreviewCard({ title, dueAtIso, onConfirm, onEdit, onDiscard }: AiPreviewCardProps) {
  // Computed once, when the preview arrives.
  const [due] = useState(() => previewDueLine(dueAtIso, Date.now()));
  const confirmRef = useRef<HTMLButtonElement>(null);
  useEffect(() => confirmRef.current?.focus(), []);
  return (
    <motion.div
      className="ai-preview-card"
      initial={{ height: 0, opacity: 0 }}
      animate={{ height: 'auto', opacity: 1 }}
      exit={{ height: 0, opacity: 0 }}
      transition={{ duration: 0.3 }}
      style={{ maxHeight: 300, overflow: 'hidden' }}
      onKeyDown={(e) => {
        if (e.key !== 'Enter') return;
        e.preventDefault();
        onConfirm();
      }}
    >
      <div className="ai-preview-header">AI parsed your reminder</div>
      <div className="ai-preview-title">{title}</div>
      <div className="ai-preview-due">
        <span className="ai-preview-due-duration">{due.duration}</span>
        {due.date && <span className="ai-preview-due-date">{due.date}</span>}
      </div>
      <div className="ai-preview-actions">
        <button type="button" className="qm-btn qm-btn--chip" onClick={onDiscard}>
          Discard
        </button>
        <button type="button" className="qm-btn qm-btn--chip" onClick={onEdit}>
          Edit
        </button>
        <button ref={confirmRef} type="button" className="qm-btn qm-btn--emphasis" onClick={onConfirm}>
          Confirm
        </button>
      </div>
    </motion.div>
  );
}
