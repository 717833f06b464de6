import { useEffect, useState } from 'react';
import { LoadingWaveBars } from './LoadingWaveBars';

const SLOW_AFTER_MS = 8000;

/** Shown in place of the submit button while a parse runs; mounted afresh by every parse. */
export function AiLoadingPanel() {
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    const timer = window.setTimeout(() => setSlow(true), SLOW_AFTER_MS);
    return () => window.clearTimeout(timer);
  }, []);
  return (
    <div className="ai-loading-panel" role="status" aria-live="polite" aria-busy="true">
      <div className="ai-loading-bars">
        <LoadingWaveBars />
      </div>
      <div className="ai-loading-status">Parsing reminder…</div>
      <div className="ai-loading-sub">{slow ? 'Still working — usually under 20 seconds' : 'Extracting title and time'}</div>
    </div>
  );
}
