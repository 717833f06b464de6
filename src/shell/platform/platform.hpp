#pragma once
// Everything the shell reaches outside itself, in one bundle of references. The GTK build and
// the headless build each fill it with their own implementations.

#include "core/common/event_sink.hpp"
#include "shell/platform/app_lifecycle.hpp"
#include "shell/platform/clipboard.hpp"
#include "shell/platform/haptics.hpp"
#include "shell/platform/shortcut_registrar.hpp"
#include "shell/platform/tray_layer.hpp"
#include "shell/platform/ui_dispatcher.hpp"
#include "shell/platform/window_layer.hpp"

namespace quillomore::shell {

struct Platform {
    WindowLayer& windows;
    TrayLayer& tray;
    Clipboard& clipboard;
    ShortcutRegistrar& shortcuts;
    UiDispatcher& ui;
    Haptics& haptics;
    AppLifecycle& lifecycle;
    EventSink& events;
};

}  // namespace quillomore::shell
