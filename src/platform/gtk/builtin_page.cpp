/*
 * Serves a built-in page from two constant texts: an HTML shell at / or /index.html and its script
 * at /page.js, with any other path a 404. Each HTML answer gets a fresh random nonce, written both
 * into the style tag and into the Content-Security-Policy, so the inline style applies while the
 * script has to come from the same origin.
 */
#include "platform/gtk/builtin_page.hpp"

#include <random>
#include <string>

namespace quillomore::gtk {
namespace {

// Placeholder in the style tag that each HTML answer replaces with its own nonce.
constexpr std::string_view kStyleNonceMarker = "__QUILLOMORE_STYLE_NONCE__";

// The page shell; its script tag loads /page.js, which fills #title and #state from what the
// bridge reports.
constexpr std::string_view kIndex = R"HTML(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Quillomore</title>
<style nonce="__QUILLOMORE_STYLE_NONCE__">
  html, body { margin: 0; height: 100%; background: transparent; font: 16px sans-serif; color: #f4f4f4; }
  #veil { position: fixed; inset: 0; background: rgba(12, 14, 22, 0.78); display: flex;
          align-items: center; justify-content: center; }
  #card { min-width: 320px; padding: 28px 36px; border-radius: 14px; background: rgba(40, 44, 60, 0.95); }
  h1 { margin: 0 0 12px; font-size: 22px; }
  #state { opacity: 0.8; }
</style>
<script src="/page.js"></script>
</head>
<body>
<div id="veil"><div id="card"><h1 id="title">Quillomore</h1><div id="state">starting</div></div></div>
</body>
</html>
)HTML";

// Waits a moment after the overlay surfaces before reporting it ready, as a page that
// animates its card in does; until then the overlay lets clicks through.
constexpr std::string_view kScript = R"JS('use strict';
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
)JS";

// Four 32-bit draws from random_device, each written as eight hex digits from the lowest nibble
// up, give a 32-character nonce; for example, a word of 0x1F yields "f1000000".
std::string fresh_nonce() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string nonce;
    for (int i = 0; i < 4; ++i) {
        const unsigned int word = device();
        for (int shift = 0; shift < 32; shift += 4) nonce.push_back(kHex[(word >> shift) & 0xF]);
    }
    return nonce;
}

}  // namespace

PageResponse serve_builtin_page(std::string_view path) {
    if (path == "/" || path == "/index.html") {
        const std::string nonce = fresh_nonce();
        std::string body(kIndex);
        // Every marker is replaced; searching again from the start ends because the hex nonce
        // cannot contain the marker text.
        for (std::size_t at = body.find(kStyleNonceMarker); at != std::string::npos; at = body.find(kStyleNonceMarker)) {
            body.replace(at, kStyleNonceMarker.size(), nonce);
        }
        // default-src 'self' lets /page.js load, and the style-src nonce admits only a style block
        // carrying this answer's nonce.
        return PageResponse{200, "text/html", std::move(body),
                            "default-src 'self'; style-src 'self' 'nonce-" + nonce + "'"};
    }
    // The script answer carries no policy of its own.
    if (path == "/page.js") return PageResponse{200, "text/javascript", std::string(kScript), {}};
    // Any other path answers 404 with a plain-text body.
    return PageResponse{404, "text/plain", "not found", {}};
}

}  // namespace quillomore::gtk
