import { MotionConfig } from 'framer-motion';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppShell } from './app/AppShell';
import { requestFirstTaskList } from './hooks/firstTaskList';
import './styles/theme.css';

// The first render waits for the task list, which is asked for here: its answer comes while the
// page's first style pass runs, the page mounts with its tasks, and the ready call goes out at
// mount instead of behind the first layout.
const firstList = requestFirstTaskList();

const root = document.getElementById('root');
if (root) {
  void firstList.then(() =>
    createRoot(root).render(
      <StrictMode>
        {/* Script-driven motion honours the reduced-motion preference as the style sheet's does. */}
        <MotionConfig reducedMotion="user">
          <AppShell />
        </MotionConfig>
      </StrictMode>,
    ),
  );
}
