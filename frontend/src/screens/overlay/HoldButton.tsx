export interface HoldButtonProps {
  label: string;
  holdMs?: number;
  onComplete: () => void;
  disabled?: boolean;
}

/** A button that acts only after being held down. Placeholder. */
export function HoldButton({ label }: HoldButtonProps) {
  return (
    <button type="button" className="hold-button" data-placeholder="hold-button">
      {label}
    </button>
  );
}
