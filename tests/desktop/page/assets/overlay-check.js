// The end-to-end test's page. It starts up over window.__quillomore as the real page does
// (the task list, then frontend_ready), listens to the reminder and window events, and reports
// the overlay ready three seconds after it surfaced, as a page animating its card in would;
// until then the overlay lets clicks through, which the test checks. Every step is written to
// the console, which a developer build prints, so the test can time it.
'use strict';
(function () {
  var bridge = window.__quillomore;
  function say(text) {
    var state = document.getElementById('state');
    if (state) state.textContent = text;
    console.log('quillomore-page: ' + text);
  }
  function dueTask(tasks) {
    var now = Date.now();
    return tasks.find(function (t) { return !t.acknowledged_at && t.due_at && Date.parse(t.due_at) <= now; });
  }
  var readyAsked = false;
  function showDue() {
    return bridge.invoke('list_tasks').then(function (tasks) {
      var due = dueTask(tasks);
      document.getElementById('title').textContent = due ? due.title : 'Quillomore';
      return due;
    });
  }
  function start() {
    if (!bridge) { say('not inside the application'); return; }
    bridge.invoke('list_tasks').catch(function () {}).then(function () {
      return bridge.invoke('frontend_ready');
    }).then(function () { say('frontend_ready answered'); });
    bridge.listen('due-reminder', function () { showDue(); say('due-reminder'); });
    bridge.listen('overlay-surfaced', function () {
      say('overlay-surfaced');
      showDue().then(function (due) {
        if (!due || readyAsked) return;
        readyAsked = true;
        setTimeout(function () {
          bridge.invoke('overlay_ready').then(function () { say('overlay_ready answered'); readyAsked = false; });
        }, 3000);
      });
    });
    bridge.listen('toggle-command-palette', function (e) { say('toggle-command-palette ' + e.payload); });
    bridge.listen('window-focus', function () { say('window-focus'); });
    bridge.listen('window-blur', function () { say('window-blur'); });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start); else start();
})();
