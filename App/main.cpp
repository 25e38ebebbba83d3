/*
 * Hands a leading check-config word, with the arguments after it, to its own command before the
 * option parser sees them; otherwise answers a parse error with status 2, then help, then version,
 * and only then runs the game.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "App/CheckConfig.h"
#include "App/CommandLine.h"
#include "App/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "check-config") return App::RunCheckConfig({args.begin() + 1, args.end()});
    App::ParseResult parsed = App::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zolvex: %s\n%s", parsed.error.c_str(), App::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::printf("%s", App::Usage().c_str());
        return 0;
    }
    if (parsed.options.version) {
        std::printf("zolvex %s\n", App::Version());
        return 0;
    }
    return App::Run(parsed.options);
}
