// The end-to-end test's page. It starts up over window.__quillomore as the real page does
// (the task list, then frontend_ready), listens to the reminder and window events, and reports
// the overlay ready three seconds after it surfaced, as a page animating its card in would;
// until then the overlay lets clicks through, which the test checks. Every step is written to
// the console, which a developer build prints, so the test can time it.
//
// Once ready it also tries what the bridge must not allow: changing the bridge object, a call
// from a frame, opening a file or ending the application through the framework's commands,
// opening a window and navigating away, and reports what happened; and it asks the framework
// whether the application starts at login, which it may.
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
      if (due) say('due: ' + due.title);
      return due;
    });
  }
  function probeBridgeRules() {
    var invoke = bridge.invoke;
    try { bridge.invoke = null; } catch (e) {}
    try { window.__quillomore = null; } catch (e) {}
    say(window.__quillomore === bridge && bridge.invoke === invoke ? 'bridge object frozen' : 'bridge object changed');
    bridge.invoke('no_such_command').then(function () { say('unknown command answered'); },
      function (e) { say('unknown command refused: ' + e); });
    bridge.listen('notifications-snooze', function () {}).then(function (unlisten) {
      return unlisten();
    }).then(function () { say('unlisten answered'); }, function (e) { say('unlisten failed: ' + e); });
    bridge.invoke('list_tasks', { padding: 'x'.repeat(1100000) }).then(function () {
      say('oversized message answered');
    }, function (e) { say('oversized message refused: ' + e); });
    bridge.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' }).then(function () {
      say('open_url of a file answered');
    }, function (e) { say('open_url of a file refused: ' + e); });
    bridge.invoke('plugin:process|exit', { code: 0 }).then(function () { say('process exit answered'); },
      function (e) { say('process exit refused: ' + e); });
    bridge.invoke('plugin:autostart|is_enabled').then(function (on) { say('autostart is_enabled answered ' + on); },
      function (e) { say('autostart is_enabled refused: ' + e); });
    var opened = window.open('https://example.invalid/');
    say(opened ? 'window.open allowed' : 'window.open refused');
    window.addEventListener('message', function (e) { say('frame: ' + e.data); });
    var frame = document.createElement('iframe');
    frame.src = '/assets/frame.html';
    frame.style.display = 'none';
    document.body.appendChild(frame);
    setTimeout(function () {
      window.location.href = 'https://example.invalid/';
      setTimeout(function () { say('navigation kept ' + window.location.href); }, 1000);
    }, 500);
  }
  function start() {
    if (!bridge) { say('not inside the application'); return; }
    bridge.invoke('list_tasks').catch(function () {}).then(function () {
      return bridge.invoke('frontend_ready');
    }).then(function () { say('frontend_ready answered'); probeBridgeRules(); });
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
