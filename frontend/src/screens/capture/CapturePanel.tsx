import type { CaptureFlow } from './useCaptureFlow';
import type { AiParse } from '../ai/useAiParse';

export interface CapturePanelProps {
  nowMs: number;
  captureFlow: CaptureFlow;
  aiParse: AiParse;
  handleSubmit: (title: string, dueAtIso: string) => Promise<void>;
  minimizeWhenIdleQuiet: (force?: boolean) => Promise<void>;
  scheduleSidebarTuck: () => void;
  clearFlyoutLater: () => void;
}

/** Title field, due presets and save. Placeholder. */
export function CapturePanel(_props: CapturePanelProps) {
  return <section className="capture-panel" data-placeholder="capture-panel" />;
}
