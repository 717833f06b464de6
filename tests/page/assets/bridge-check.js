// The desktop tests' own page. It starts up over window.__quillomore the way the real page does
// (the task list, the event subscriptions, then frontend_ready), answers every "due-reminder"
// and "overlay-surfaced" with overlay_ready, and shows all of it in large type, so a screenshot
// of the window tells what happened.

const bridge = window.__quillomore;
const answeredEvents = ['due-reminder', 'overlay-surfaced'];

const state = {
  tasks: '…',
  lastEvent: 'none',
  events: 0,
  calls: 0,
  overlayReady: 0,
  error: '',
};

const rows = [
  ['Tasks', 'tasks'],
  ['Last event', 'lastEvent'],
  ['Events', 'events'],
  ['Calls', 'calls'],
  ['overlay_ready', 'overlayReady'],
];

const cells = {};
let errorLine;

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function mount() {
  const card = element('main', 'card');
  card.append(element('h1', '', 'Quillomore bridge check'));
  const list = element('dl', 'rows');
  for (const [label, key] of rows) {
    const value = element('dd', '', '');
    value.id = key;
    cells[key] = value;
    list.append(element('dt', '', label), value);
  }
  card.append(list);
  errorLine = element('p', 'error', '');
  card.append(errorLine);
  const minimize = element('button', 'minimize', 'Minimize (Esc)');
  minimize.addEventListener('click', () => minimizeWhenIdle());
  card.append(minimize);
  document.getElementById('root').append(card);
  render();
}

function render() {
  for (const [, key] of rows) cells[key].textContent = String(state[key]);
  errorLine.textContent = state.error;
}

function describe(reason) {
  return typeof reason === 'string' ? reason : JSON.stringify(reason);
}

async function call(cmd, args = {}) {
  state.calls += 1;
  render();
  try {
    return await bridge.invoke(cmd, args);
  } catch (reason) {
    state.error = `${cmd}: ${describe(reason)}`;
    render();
    throw reason;
  }
}

function minimizeWhenIdle() {
  if (bridge) call('minimize_when_idle').catch(() => {});
}

function onEvent(name) {
  state.lastEvent = name;
  state.events += 1;
  render();
  call('overlay_ready').then(
    () => {
      state.overlayReady += 1;
      render();
    },
    () => {},
  );
}

async function start() {
  if (!bridge) {
    state.error = 'window.__quillomore is missing: not inside the app';
    render();
    return;
  }
  const listed = call('list_tasks').then(
    (tasks) => {
      state.tasks = Array.isArray(tasks) ? tasks.length : '?';
      render();
    },
    () => {
      state.tasks = 'failed';
      render();
    },
  );
  // Subscribed before frontend_ready, so the watcher's first reminder cannot be missed.
  const subscribed = Promise.all(answeredEvents.map((name) => bridge.listen(name, () => onEvent(name)))).catch(
    (reason) => {
      state.error = `listen: ${describe(reason)}`;
      render();
    },
  );
  await Promise.allSettled([listed, subscribed]);
  await call('frontend_ready').catch(() => {});
}

document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') minimizeWhenIdle();
});

mount();
start();
