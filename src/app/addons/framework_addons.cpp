/*
 * Dispatches framework command keys to launch at login, the scoped URL opener, the updater and the
 * restart hooks, answering each call through its reply. run_updater_job claims the single updater
 * slot under mutex_ and runs the check or the install on a worker thread. A check stores what it
 * finds in offer_, and an install is refused until a check has stored an offer. When the job ends
 * it frees the slot and posts its answer through hooks_.post_to_ui. The destructor raises
 * stopping_, the download's cancel flag, before it joins the workers.
 */
#include "app/addons/framework_addons.hpp"

#include <memory>

#include "app/context/permission_gate.hpp"

namespace quillomore::app {
namespace {

using shell::CommandAnswer;

// With the default null value, a plain success answers null.
CommandAnswer ok_answer(json::OrderedJson value = nullptr) { return CommandAnswer(true, std::move(value)); }
CommandAnswer err_answer(const std::string& text) { return CommandAnswer(false, text); }

CommandAnswer status_answer(const Status& status) { return status ? ok_answer() : err_answer(status.error()); }

// Builds the object the page receives for a found update, with the keys version, currentVersion
// and notes.
json::OrderedJson update_record(const UpdateManifest& offer, const SemanticVersion& current) {
    json::OrderedJson record = json::OrderedJson::object();
    record["version"] = offer.version.text();
    record["currentVersion"] = current.text();
    record["notes"] = offer.notes;
    return record;
}

}  // namespace

FrameworkAddons::FrameworkAddons(LaunchAtLogin launch_at_login, ScopedUrlOpener opener, UpdaterConfig updater,
                                 AddonHooks hooks)
    : launch_at_login_(std::move(launch_at_login)),
      opener_(std::move(opener)),
      updater_([&] {
          // The download's cancel flag points at this object's stopping_, so the destructor can
          // stop a transfer that is running.
          updater.https.cancelled = &stopping_;
          return std::move(updater);
      }()),
      hooks_(std::move(hooks)) {}

FrameworkAddons::~FrameworkAddons() {
    // The flag is raised before the join, so a running download aborts instead of holding up the
    // join for up to its full time limit.
    stopping_ = true;
    workers_.stop_and_join();
}

void FrameworkAddons::handle(std::string_view key, const json::WireJson& args, const shell::CallOrigin&,
                             shell::CommandReply reply) {
    if (key == "plugin:autostart|is_enabled") {
        auto enabled = launch_at_login_.is_enabled();
        reply(enabled ? ok_answer(*enabled) : err_answer(enabled.error()));
    } else if (key == "plugin:autostart|enable") {
        reply(status_answer(launch_at_login_.enable()));
    } else if (key == "plugin:autostart|disable") {
        reply(status_answer(launch_at_login_.disable()));
    } else if (key == "plugin:opener|open_url") {
        auto url = read_open_url_argument(args);
        reply(url ? status_answer(opener_.open(*url)) : err_answer(url.error()));
    } else if (key == "plugin:updater|check") {
        run_updater_job(std::move(reply), false);
    } else if (key == "plugin:updater|download_and_install") {
        run_updater_job(std::move(reply), true);
    } else if (key == "plugin:process|restart") {
        // An unset restart_blocked hook never blocks a restart.
        if (hooks_.restart_blocked && hooks_.restart_blocked()) {
            reply(err_answer("restart refused: a reminder is showing or an AI parse is running"));
            return;
        }
        // The answer is sent before request_restart ends the loop, so the page receives it.
        reply(ok_answer());
        hooks_.request_restart();
    } else {
        reply(err_answer(std::string(key) + " is not a command this application carries out"));
    }
}

void FrameworkAddons::run_updater_job(shell::CommandReply reply, bool install) {
    std::optional<UpdateManifest> offer;
    std::string refusal;
    {
        std::lock_guard lock(mutex_);
        // Only one updater job runs at a time.
        if (updater_busy_) {
            refusal = "an update check or installation is already running";
        } else if (install && !offer_) {
            refusal = "no update to install: no check has found one";
        } else {
            // The job works on a copy of the offer taken under the lock.
            if (install) offer = offer_;
            updater_busy_ = true;
        }
    }
    if (!refusal.empty()) {
        reply(err_answer(refusal));
        return;
    }
    // The reply is copied because the original moves into the job; the copy is used only when the
    // worker cannot start.
    shell::CommandReply if_not_started = reply;
    auto job = [this, reply = std::move(reply), offer = std::move(offer)]() mutable {
        CommandAnswer answer;
        if (offer) {
            const Status installed = updater_.download_and_install(*offer);
            if (installed) {
                std::lock_guard lock(mutex_);
                // Only a successful install clears the offer; after a failed install it stays, so
                // the install can be tried again.
                offer_.reset();  // installed: nothing is offered any more
            }
            answer = status_answer(installed);
        } else {
            auto found = updater_.check();
            std::lock_guard lock(mutex_);
            if (!found) {
                answer = err_answer(found.error());
            } else {
                // found holds an optional: a successful check that finds nothing stores an empty
                // offer, which clears any earlier one, and answers null.
                offer_ = *found;
                answer = *found ? ok_answer(update_record(**found, updater_.config().current_version)) : ok_answer();
            }
        }
        {
            std::lock_guard lock(mutex_);
            // The slot is freed before the answer is posted, so a call made in response to that
            // answer is not refused as busy.
            updater_busy_ = false;
        }
        // The posted job holds only the reply, never this object.
        hooks_.post_to_ui([reply = std::move(reply), answer = std::move(answer)]() mutable { reply(std::move(answer)); });
    };
    // When the worker cannot start, the slot is freed and the answer goes out at once through the
    // saved copy.
    if (!workers_.start(std::move(job))) {
        {
            std::lock_guard lock(mutex_);
            updater_busy_ = false;
        }
        if_not_started(err_answer("the updater could not be started"));
    }
}

Result<std::unique_ptr<FrameworkAddons>> make_framework_addons(const AppContext& context, AddonEnvironment environment) {
    // The autostart entry's path comes from the package identifier; if it cannot be found, no
    // add-ons are made.
    auto entry = autostart_entry_path(context.package.identifier);
    if (!entry) return err(std::move(entry).error());
    LaunchAtLogin launch_at_login(
        LaunchAtLoginSettings{*entry, environment.executable, context.package.product_name, context.package.description});
    ScopedUrlOpener opener(context.permissions.opener_scope,
                     environment.launcher ? std::move(environment.launcher) : desktop_url_launcher());
    UpdaterConfig updater;
    updater.endpoints = context.updater.endpoints;
    updater.pubkey = context.updater.pubkey;
    updater.current_version = context.package.version;
    updater.executable = environment.executable;
    updater.https.ca_file = environment.ca_file;
    return std::make_unique<FrameworkAddons>(std::move(launch_at_login), std::move(opener), std::move(updater),
                                             std::move(environment.hooks));
}

}  // namespace quillomore::app
