// A frame of the application's own page: it has no bridge object, and a message it sends
// straight to the channel must be refused.
'use strict';
var report = function (text) { window.parent.postMessage(text, '*'); };
report('bridge object ' + typeof window.__quillomore);
var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
if (!channel) {
  report('no channel');
} else {
  channel.postMessage(JSON.stringify({ cmd: 'list_tasks', args: {} })).then(report, function (e) {
    report('rejected ' + e);
  });
}
