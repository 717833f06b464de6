export interface DueDatetimeEditProps {
  value: string;
  onChange: (value: string) => void;
  nowMs: number;
  variant?: 'capture' | 'modal';
}

/** The custom date and time editor. Placeholder. */
export function DueDatetimeEdit(_props: DueDatetimeEditProps) {
  return <div className="due-datetime-edit" data-placeholder="due-datetime-edit" />;
}
