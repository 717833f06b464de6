import type { CSSProperties } from 'react';
import './loadingWaveBars.css';

export interface LoadingWaveBarsProps {
  bars?: number;
}

/** Bars that rise and fall in turn while something loads. */
export function LoadingWaveBars({ bars = 3 }: LoadingWaveBarsProps) {
  return (
    <div className="loading-wave-bars" role="status">
      {Array.from({ length: bars }, (_, i) => (
        <span
          key={i}
          className="loading-wave-bar"
          style={{ width: `${100 / bars}%`, '--bar-index': i } as CSSProperties}
        />
      ))}
      <span className="loading-wave-bars-sr">Loading</span>
    </div>
  );
}
