import { MotionConfig } from 'framer-motion';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppShell } from './app/AppShell';
import './styles/theme.css';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      {/* Script-driven motion honours the reduced-motion preference as the style sheet's does. */}
      <MotionConfig reducedMotion="user">
        <AppShell />
      </MotionConfig>
    </StrictMode>,
  );
}
