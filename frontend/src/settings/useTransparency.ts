import { useState } from 'react';

/** Content and veil transparency with their debounced saves. Placeholder: no saves yet. */
export function useTransparency() {
  const [contentTransparency, setContentTransparency] = useState(0.38);
  const [veilTransparency, setVeilTransparency] = useState(0.38);
  return { contentTransparency, setContentTransparency, veilTransparency, setVeilTransparency };
}

export type TransparencyState = ReturnType<typeof useTransparency>;
