#pragma once
// Runs the game: boots the engine and the game, steps frames, shuts down.

#include "App/CommandLine.h"

namespace App {

/// Runs the game with the given options; returns the process exit status.
int Run(const Options& options);

}  // namespace App
