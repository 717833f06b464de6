/** The loading panel shown while a parse runs. Placeholder. */
export function LoadingWaveBars() {
  return <div className="loading-wave-bars" data-placeholder="loading-wave-bars" />;
}
