#pragma once
// The command `zolvex check-config FILE`.

#include <string>
#include <vector>

namespace App {

/// Runs the configuration checker on the file named by `args` (the arguments after
/// "check-config"): prints the report to standard output and returns the exit status (0: no
/// trap, 1: some trap, 2: no single file argument, a file that cannot be read or is not JSON).
int RunCheckConfig(const std::vector<std::string>& args);

}  // namespace App
