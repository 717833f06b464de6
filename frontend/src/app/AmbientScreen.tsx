import { LayoutGroup } from 'framer-motion';
import type { ReactNode } from 'react';

export interface AmbientScreenProps {
  onBackgroundPress: () => void;
  centre: ReactNode;
  toast: ReactNode;
  sidebar: ReactNode;
  dueModal: ReactNode;
  /** A task list is open in the sidebar, so the centre panel keeps clear of it. */
  listOpen: boolean;
}

/** The everyday window: veil, centre panel, sidebar and modal. */
export function AmbientScreen({ onBackgroundPress, centre, toast, sidebar, dueModal, listOpen }: AmbientScreenProps) {
  return (
    <LayoutGroup id="quillomore-persist">
      <main
        className={`ambient-screen${listOpen ? ' ambient-screen--list-open' : ''}`}
        aria-label="Quillomore"
        onPointerDown={(e) => {
          if (e.target === e.currentTarget) onBackgroundPress();
        }}
      >
        <div className="ambient-veil" aria-hidden="true" />
        <div className="ambient-border" aria-hidden="true" />
        <div className="ambient-panel-shell">
          <div className="center-panel">{centre}</div>
          {toast}
        </div>
        {sidebar}
        {dueModal}
      </main>
    </LayoutGroup>
  );
}
