#pragma once
// The application context and the framework add-ons joined to the application object: the
// context is built on start-up's thread, the bridge checks every framework call of the page
// against the context's permission table and hands the allowed ones to the add-ons, the page's
// links go through the same scoped opener, and a restart the page asks for happens once the
// event loop has returned and the application's threads have ended.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/framework_addons.hpp"
#include "app/addons/process_restart.hpp"
#include "app/application.hpp"
#include "app/context/app_context.hpp"

namespace quillomore::app {

struct FrameworkWiringOptions {
    UrlLauncher launcher;              // unset: the desktop's default handler
    std::filesystem::path ca_file;     // unset: the system's certificate authorities
    const assets::AssetTable* assets;  // the embedded page's table, kept in the context
    // Variables set at start for our own processes only; the programs links open and a
    // restarted copy start without them.
    std::vector<std::string> own_environment = {};
};

class FrameworkWiring {
public:
    // Takes the executable and its arguments now, before an update could replace the file.
    explicit FrameworkWiring(FrameworkWiringOptions options);
    ~FrameworkWiring();
    FrameworkWiring(const FrameworkWiring&) = delete;
    FrameworkWiring& operator=(const FrameworkWiring&) = delete;

    // The context builder, the framework gate and command and the link opener of `options`.
    void configure(ApplicationOptions& options);

    // Once the application is built and before its event loop runs: the add-ons over the
    // application's platform. Fails when the context was not built or the add-ons cannot be.
    Status start(Application& app);

    // Built by the application's start-up; null before.
    const AppContext* context() const { return context_ ? &*context_ : nullptr; }

    bool restart_requested() const { return restart_requested_; }

    // Stops the add-ons (a running download ends) and waits for their threads.
    void stop();

    // After the application has ended: when the page asked for a restart, the process is
    // replaced by a fresh start of the executable (returning only when that fails, with the
    // fatal status); otherwise `exit_status`.
    int finish(int exit_status);

private:
    FrameworkWiringOptions options_;
    Result<RestartCommand> restart_command_;
    std::optional<AppContext> context_;
    std::unique_ptr<FrameworkAddons> addons_;
    std::atomic<bool> restart_requested_{false};
};

}  // namespace quillomore::app
