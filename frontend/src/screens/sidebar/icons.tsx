interface IconProps {
  size: number;
  className?: string;
}

const base = (size: number) => ({
  width: size,
  height: size,
  viewBox: '0 0 16 16',
  fill: 'none',
  stroke: 'currentColor',
  strokeWidth: 1.6,
  strokeLinecap: 'round' as const,
  strokeLinejoin: 'round' as const,
  'aria-hidden': true,
});

export const CheckIcon = ({ size, className }: IconProps) => (
  <svg {...base(size)} className={className}>
    <path d="M3 8.5l3.2 3L13 4.5" />
  </svg>
);

export const BinIcon = ({ size, className }: IconProps) => (
  <svg {...base(size)} className={className}>
    <path d="M2.5 4.5h11M6.5 4.5V3h3v1.5M4 4.5l.7 8.5h6.6l.7-8.5M6.8 7v4M9.2 7v4" />
  </svg>
);

export const RestoreIcon = ({ size, className }: IconProps) => (
  <svg {...base(size)} className={className}>
    <path d="M3.5 3v3.2h3.2" />
    <path d="M3.8 6.2A5 5 0 1 1 3 9" />
  </svg>
);

export const CloseIcon = ({ size, className }: IconProps) => (
  <svg {...base(size)} className={className}>
    <path d="M4 4l8 8M12 4l-8 8" />
  </svg>
);

export const CopyIcon = ({ size, className }: IconProps) => (
  <svg {...base(size)} className={className}>
    <rect x="5.5" y="5.5" width="8" height="8" rx="1.5" />
    <path d="M10.5 3.5V3a1 1 0 0 0-1-1h-6a1 1 0 0 0-1 1v6.5a1 1 0 0 0 1 1h.5" />
  </svg>
);

export const ChevronIcon = ({ size, className }: IconProps) => (
  <svg {...base(size)} className={className}>
    <path d="M6 3.5L10.5 8 6 12.5" />
  </svg>
);
