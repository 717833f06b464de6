export const AI_EXAMPLES = [
  'Standup at 9:30am',
  'Payroll deadline this Friday at 3pm',
  'Client onboarding call tomorrow at 10am',
  'Pick up cake for the party Saturday at 2pm',
  'Send mom a birthday text at 8am',
  'Quarterly budget review Monday at 2pm',
  'Take the chicken out of the freezer in 4 hours',
  'Water the plants before I kill another one',
  'Renew business license by next Thursday',
  "Tell the cat she's adopted in 10 minutes",
] as const;

export const EXAMPLE_ROTATE_MS = 3000;

// The rotation resumes where it stopped, for the life of the page.
let exampleIndex = 0;

export function currentExampleIndex(): number {
  return exampleIndex;
}

export function advanceExample(): number {
  exampleIndex = (exampleIndex + 1) % AI_EXAMPLES.length;
  return exampleIndex;
}
