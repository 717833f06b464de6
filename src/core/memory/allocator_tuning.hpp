#pragma once
// How the program's heap behaves, set once by every entry point before anything else runs.

namespace quillomore {

// Keeps glibc's allocator from mapping and unmapping large blocks on every use. A task listing
// builds a vector of tasks and an answer text of a megabyte or more each time the list is read;
// with the allocator's defaults both are fresh mappings, and touching their pages for the first
// time costs more than reading the rows. Here large blocks come from the heap and freed memory
// stays with the process until a lot of it has piled up.
//
// A malloc setting the user gave in GLIBC_TUNABLES wins: then nothing is changed. Answers
// whether the settings were applied (false also where the allocator is not glibc's, or is
// replaced by a sanitizer's). Call it at the start of main, before any thread starts.
bool tune_allocator();

}  // namespace quillomore
