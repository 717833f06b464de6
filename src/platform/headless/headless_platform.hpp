#pragma once
// The whole headless platform in one object: windows, tray, clipboard, shortcuts, the UI
// thread, haptics, the application's end and the event sink, all recording into one log.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "platform/headless/headless_dispatcher.hpp"
#include "platform/headless/headless_shortcuts.hpp"
#include "platform/headless/headless_tray.hpp"
#include "platform/headless/headless_window_layer.hpp"
#include "platform/headless/recorder.hpp"
#include "shell/platform/platform.hpp"

namespace quillomore::headless {

class HeadlessClipboard final : public shell::Clipboard {
public:
    explicit HeadlessClipboard(Recorder& recorder) : recorder_(recorder) {}
    std::optional<std::string> read_text() override;
    bool write_text(std::string_view text) override;

    // Test controls (not recorded).
    std::optional<std::string> text() const;
    void set_text(std::optional<std::string> text);  // nothing: the clipboard holds no text (say, an image)
    void set_available(bool available);              // false: there is no clipboard at all

private:
    Recorder& recorder_;
    mutable std::mutex mutex_;
    bool available_ = true;
    std::optional<std::string> text_;
};

class HeadlessHaptics final : public shell::Haptics {
public:
    explicit HeadlessHaptics(Recorder& recorder) : recorder_(recorder) {}
    void haptic_pulse() override { recorder_.ui("haptic_pulse"); }

private:
    Recorder& recorder_;
};

class HeadlessLifecycle final : public shell::AppLifecycle {
public:
    explicit HeadlessLifecycle(Recorder& recorder) : recorder_(recorder) {}
    void exit_application(int code) override;
    // The code asked for, once the application was asked to end.
    std::optional<int> exit_code() const;

private:
    Recorder& recorder_;
    mutable std::mutex mutex_;
    std::optional<int> code_;
};

class RecordingEventSink final : public EventSink {
public:
    explicit RecordingEventSink(Recorder& recorder) : recorder_(recorder) {}
    void emit(std::string_view event, const nlohmann::ordered_json& payload) noexcept override;

private:
    Recorder& recorder_;
};

class HeadlessPlatform {
public:
    HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    shell::Platform platform();

    Recorder recorder;
    HeadlessWindowLayer windows{recorder};
    HeadlessTray tray{recorder};
    HeadlessClipboard clipboard{recorder};
    HeadlessShortcuts shortcuts{recorder};
    HeadlessDispatcher ui;
    HeadlessHaptics haptics{recorder};
    HeadlessLifecycle lifecycle{recorder};
    RecordingEventSink events{recorder};
};

}  // namespace quillomore::headless
