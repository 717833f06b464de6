export * from './ai';
export * from './events';
export * from './quietHours';
export * from './settings';
export * from './task';
