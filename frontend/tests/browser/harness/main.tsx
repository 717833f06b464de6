import { createRoot } from 'react-dom/client';
import '../../../src/styles/theme.css';
import { HarnessShell } from './HarnessShell';

createRoot(document.getElementById('root')!).render(<HarnessShell />);
