#pragma once
// How JavaScriptCore runs the page in the web engine's processes. It reads its options from
// the environment of each process as that process starts, so they are set in ours, which the
// engine's processes inherit.

namespace quillomore::gtk {

// The page's scripts run in short bursts (a key press, a listing, a reminder coming due), so
// the optimising compiler tier (DFG, and FTL above it) is left out: it compiles hot functions
// a second time on threads of its own and keeps its code and its output resident for the life
// of the process, about 3 MB of an idle web process, without making the panel open or the
// list arrive any sooner. The interpreter and the baseline compiler stay.
//
// A value already in the environment wins. Changes the environment: call it at the start of
// main, before any thread exists and before the first web view.
void choose_script_engine_options();

}  // namespace quillomore::gtk
