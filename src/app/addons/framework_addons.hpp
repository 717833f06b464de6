#pragma once
// The framework commands the page may call once the permission check let them through: launch
// at login, opening an address, the self-updater and restarting. Each call is answered exactly
// once on the UI thread; the updater's network work runs on a worker thread of its own, which
// is stopped and joined when this object goes away.

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "app/addons/launch_at_login.hpp"
#include "app/addons/process_restart.hpp"
#include "app/addons/update_manifest.hpp"
#include "app/addons/updater.hpp"
#include "app/addons/url_opener.hpp"
#include "app/context/app_context.hpp"
#include "core/common/strict_json.hpp"
#include "shell/bridge/call_origin.hpp"
#include "shell/commands/command_router.hpp"
#include "shell/threads/worker_threads.hpp"

namespace quillomore::app {

struct AddonHooks {
    // Hands a job to the UI thread (runs it at once when already there).
    std::function<void(std::function<void()>)> post_to_ui;
    // True while a reminder overlay is shown or an AI parse runs: no restart then.
    std::function<bool()> restart_blocked;
    // Ends the event loop and marks the process for a restart once the loop has returned.
    std::function<void()> request_restart;
};

class FrameworkAddons {
public:
    FrameworkAddons(LaunchAtLogin launch_at_login, ScopedUrlOpener opener, UpdaterConfig updater, AddonHooks hooks);
    ~FrameworkAddons();
    FrameworkAddons(const FrameworkAddons&) = delete;
    FrameworkAddons& operator=(const FrameworkAddons&) = delete;

    // The bridge's framework-command hook. Called on the UI thread.
    void handle(std::string_view key, const json::WireJson& args, const shell::CallOrigin& origin,
                shell::CommandReply reply);

    // Opens a link of the page that leaves the application (the same scope as open_url).
    Status open_link(const std::string& url) const { return opener_.open(url); }

private:
    void run_updater_job(shell::CommandReply reply, bool install);

    LaunchAtLogin launch_at_login_;
    ScopedUrlOpener opener_;
    Updater updater_;
    AddonHooks hooks_;

    std::mutex mutex_;
    std::optional<UpdateManifest> offer_;  // the last check's find, installed by download_and_install
    bool updater_busy_ = false;
    std::atomic<bool> stopping_{false};  // cancels a running download
    shell::WorkerThreads workers_;        // last: joined before anything they use goes away
};

// Everything the add-ons need from the running application.
struct AddonEnvironment {
    std::filesystem::path executable;  // the running executable, resolved at start
    AddonHooks hooks;
    UrlLauncher launcher;  // unset: the desktop's default handler
    std::filesystem::path ca_file;  // unset: the system's certificate authorities
};

// The add-ons configured from the context: the autostart entry for this executable and its
// identifier, the opener's scope and the updater's endpoint and key.
Result<std::unique_ptr<FrameworkAddons>> make_framework_addons(const AppContext& context, AddonEnvironment environment);

}  // namespace quillomore::app
