function label(m: number): string {
  if (m < 60) return `${m} min`;
  if (m < 1440) {
    const hours = Math.floor(m / 60);
    const rest = m % 60;
    return rest ? `${hours}h ${rest}m` : `${hours}h`;
  }
  const days = Math.floor(m / 1440);
  const hours = Math.floor((m % 1440) / 60);
  return hours ? `${days}d ${hours}h` : `${days}d`;
}

/** A number of minutes as "5 min", "1h 30m" or "1d 1h"; never below one minute. */
export function formatMinutes(minutes: number): string {
  return label(Math.max(1, Math.round(minutes)));
}

/** Time left until an instant; "Now" once it is reached, and "0 min" under half a minute ahead. */
export function formatCountdown(atMs: number, nowMs: number): string {
  if (!(atMs > nowMs)) return 'Now';
  return label(Math.round((atMs - nowMs) / 60_000));
}
