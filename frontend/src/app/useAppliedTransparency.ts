import { useEffect } from 'react';
import { applyTokens, contentTokens, veilTokens } from './appliedTransparency';

/** Writes the two transparency settings into the style sheet's tokens on the html element. */
export function useAppliedTransparency(contentTransparency: number, veilTransparency: number): void {
  useEffect(() => applyTokens(contentTokens(contentTransparency)), [contentTransparency]);
  useEffect(() => applyTokens(veilTokens(veilTransparency)), [veilTransparency]);
}
