import { createRoot } from 'react-dom/client';
import '../../../src/styles/theme.css';
import { HarnessShell } from './HarnessShell';

// The app shell writes the surface colours from the transparency setting; these are its values at the default.
const root = document.documentElement.style;
root.setProperty('--qm-surface', 'rgba(24, 36, 66, 0.864)');
root.setProperty('--qm-surface-nested', 'rgba(24, 36, 66, 0.809)');
root.setProperty('--qm-input', 'rgba(20, 30, 56, 0.909)');

createRoot(document.getElementById('root')!).render(<HarnessShell />);
