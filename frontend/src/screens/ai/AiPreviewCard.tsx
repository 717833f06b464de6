export interface AiPreviewCardProps {
  title: string;
  dueAtIso: string;
  nowMs: number;
  onConfirm: () => void;
  onEdit: () => void;
  onDiscard: () => void;
}

/** The parsed reminder with Confirm, Edit and Discard. Placeholder. */
export function AiPreviewCard(_props: AiPreviewCardProps) {
  return <div className="ai-preview-card" data-placeholder="ai-preview-card" />;
}
