/*
 * Runs the AI reminder parse. Settings and the key are read on the calling thread, the exchange
 * runs on a detached worker, and the caller waits on a shared Channel until an answer arrives or
 * the deadline passes. The worker makes a first request and, when that reply cannot be coerced
 * into a title and due time, one corrective request that carries the earlier reply. A failed
 * request ends the exchange with its failure. The worker publishes under the mutex and notifies
 * whether run_exchange returned or threw.
 */
#include "core/ai/reminder_parse.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/ai/reminder_prompt.hpp"
#include "core/common/unicode_text.hpp"
#include "core/keychain/keychain.hpp"
#include "core/settings/settings_file.hpp"

namespace quillomore::ai {
namespace {

using Answer = Result<AiParseResponse, AiFailure>;

AiFailure plain(std::string_view message) { return AiFailure{std::string(message), std::nullopt}; }

// The one-answer channel between the command and its worker. Both ends hold it, so it lives
// as long as the later of the two.
struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    // Stays empty after the worker ends if run_exchange threw; the caller then reports the timeout
    // message.
    std::optional<Answer> answer;
    // This is the wait predicate. It is set together with answer under the mutex, so the caller
    // never sees one without the other.
    bool worker_ended = false;
};

// Everything the worker uses, owned by the worker alone.
struct WorkerContext {
    std::shared_ptr<Channel> channel;
    std::string url;
    std::string key;
    std::string model;
    std::string default_due;
    std::vector<ChatMessage> first;
    TimeLimit first_limit;
    TimeLimit corrective_limit;
    std::function<void()> on_exit;
};

Answer run_exchange(const WorkerContext& c) {
    auto reply = chat_completions_content_resilient(c.url, c.key, c.model, c.first, c.first_limit);
    if (!reply) return err(std::move(reply).error());
    if (auto parsed = coerce_ai_parse_content(*reply, c.default_due)) return std::move(parsed).value();

    // The follow-up replays the first messages plus the model's reply and a stricter instruction,
    // under its own time limit.
    const auto corrective = corrective_messages(c.first, *reply, c.default_due);
    auto reply2 = chat_completions_content_resilient(c.url, c.key, c.model, corrective, c.corrective_limit);
    if (!reply2) return err(std::move(reply2).error());
    if (auto parsed = coerce_ai_parse_content(*reply2, c.default_due)) return std::move(parsed).value();
    return err(plain(kReplyNotUnderstood));
}

void run_worker(WorkerContext c) {
    std::optional<Answer> answer;
    try {
        answer = run_exchange(c);
    } catch (...) {
        // The command reports a worker that ended without answering.
    }
    {
        std::lock_guard lock(c.channel->mutex);
        // A nullopt stored here, left by an exception, tells the caller that the worker ended
        // without an answer.
        c.channel->answer = std::move(answer);
        c.channel->worker_ended = true;
    }
    c.channel->changed.notify_all();
    // Runs after the channel has been updated and notified. The worker's own shared_ptr in c keeps
    // Channel alive even when the caller has already returned.
    if (c.on_exit) c.on_exit();
}

}  // namespace

Result<AiParseResponse, AiFailure> ai_parse_reminder(const std::string& text) {
    return ai_parse_reminder(text, AiParseOptions{});
}

Result<AiParseResponse, AiFailure> ai_parse_reminder(const std::string& text, const AiParseOptions& options) {
    const AppSettings settings = read_settings();
    const std::string base_url(quillomore::text::trim(settings.ai_base_url));

    std::string key;
    // A key in the settings file takes precedence, and the keychain is consulted only when that
    // key is empty. A keychain error becomes the failure text. A keychain with no entry leaves key
    // empty, which leads to kConfigIncomplete below.
    if (!settings.ai_api_key.empty()) {
        key = std::string(quillomore::text::trim(settings.ai_api_key));
    } else {
        auto stored = keychain::get();
        if (!stored) return err(AiFailure{std::move(stored).error(), std::nullopt});
        if (stored->has_value()) key = std::string(quillomore::text::trim(**stored));
    }
    const std::string model(quillomore::text::trim(settings.ai_model));
    if (base_url.empty() || key.empty() || model.empty()) return err(plain(kConfigIncomplete));

    const PromptValues values = compute_prompt_values(*options.clock);
    auto channel = std::make_shared<Channel>();
    WorkerContext context{channel,
                          chat_completions_url(base_url),
                          key,
                          model,
                          values.default_due,
                          first_messages(build_system_prompt(values), text),
                          options.first_limit,
                          options.corrective_limit,
                          options.on_worker_exit};
    try {
        // The thread is detached so the caller can return at the deadline without joining. Failing
        // to create the thread throws system_error, which becomes kWorkerNotStarted.
        std::thread(run_worker, std::move(context)).detach();
    } catch (const std::system_error&) {
        return err(plain(kWorkerNotStarted));
    }

    std::unique_lock lock(channel->mutex);
    // Waits at most options.wait. A worker that finishes later still writes into the shared
    // Channel, and its answer is dropped.
    channel->changed.wait_for(lock, options.wait, [&] { return channel->worker_ended; });
    if (channel->answer) return std::move(*channel->answer);
    return err(plain(kParseTimedOut));
}

}  // namespace quillomore::ai
