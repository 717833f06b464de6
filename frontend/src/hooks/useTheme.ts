import { useEffect } from 'react';

export type Theme = 'dark' | 'light';

const QUERY = '(prefers-color-scheme: dark)';

function currentTheme(): Theme {
  if (typeof window === 'undefined' || !window.matchMedia) return 'dark';
  return window.matchMedia(QUERY).matches ? 'dark' : 'light';
}

/** Mirrors the system colour scheme into the html element's data-theme. */
export function useTheme(): void {
  useEffect(() => {
    const apply = () => document.documentElement.setAttribute('data-theme', currentTheme());
    apply();
    if (!window.matchMedia) return;
    const media = window.matchMedia(QUERY);
    media.addEventListener('change', apply);
    return () => media.removeEventListener('change', apply);
  }, []);
}
