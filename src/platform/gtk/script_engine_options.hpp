#pragma once
// How JavaScriptCore runs the page in the web engine's processes. It reads its options from
// the environment of each process as that process starts, so they are set in ours, which the
// engine's processes inherit.

#include <string>
#include <string_view>
#include <vector>

namespace quillomore::gtk {

struct ScriptEngineOption {
    std::string_view name;  // the environment variable
    std::string_view value;
};

// The page's scripts run in short bursts (a key press, a listing, a reminder coming due), and
// most of its functions run a handful of times in all. Compiling them buys nothing there but
// costs memory for the life of the process: the optimising tier (DFG, and FTL above it)
// compiles hot functions a second time on threads of its own and keeps its compiler and its
// output resident (about 3 MB of the idle web process), and the baseline compiler, left to
// its defaults, compiles whatever ran a few hundred times at start-up (about 2 MB). So the
// optimising tier is left out and a function is compiled only once it has run ten times as
// long as by default; neither makes the panel open, the list arrive or the page start later.
inline constexpr ScriptEngineOption kScriptEngineOptions[] = {
    {"JSC_useDFGJIT", "false"},
    {"JSC_thresholdForJITAfterWarmUp", "5000"},
    {"JSC_thresholdForJITSoon", "1000"},
};

// Sets each of kScriptEngineOptions; a value already in the environment wins. Changes the
// environment: call it at the start of main, before any thread exists and before the first
// web view. Answers the names it set, which programs we start for the user (the browser a link
// opens) must not inherit.
std::vector<std::string> choose_script_engine_options();

}  // namespace quillomore::gtk
