#pragma once
// The host's ways of ending a program, the SDL window's close button and SIGINT/SIGTERM, do what
// the device's shell does when the user closes one: WM_CLOSE to the program's top-level windows.
// The program ends itself from there, saving what it keeps.

namespace cehost::user {

// Blocks SIGINT and SIGTERM in the calling thread, and so in every thread it starts later, and
// takes them on a thread of its own as close requests. Called by the C runtime's start before
// WinMain, while no other thread runs.
void take_close_signals();

// Posts WM_CLOSE to the program's top-level windows, the owned ones first, so that the innermost
// modal loop ends first. A second request, or a program still running `grace_ms` after the first,
// ends the process at once, killed by `signal`.
void request_program_close(int signal);

constexpr int close_grace_ms = 5000;

}
