export function copiedToast(count: number): string {
  return `Copied ${count} reminders to clipboard`;
}
