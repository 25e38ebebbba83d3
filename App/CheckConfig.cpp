/*
 * Loads one file whole, hands its text to the configuration checker and turns the outcome into
 * console output and an exit status.
 */
#include "App/CheckConfig.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Core/Log.h"
#include "vxAdCompent/Scripts/Tools/VxConfigCheck.h"

namespace App {

namespace {

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms, so it is ruled out first. The
    // error code overload does not throw; a path that cannot be examined goes on to the open
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    // Set only on success. An empty file is no error here and yields an empty text.
    text = buffer.str();
    return true;
}

}  // namespace

int RunCheckConfig(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "zolvex: check-config takes one FILE\n");
        return 2;
    }
    std::string text, error;
    if (!ReadWholeFile(args[0], text, error)) {
        std::fprintf(stderr, "zolvex: check-config: %s %s\n", args[0].c_str(), error.c_str());
        return 2;
    }
    // The getters' lines are part of the report; the console copy would repeat them on stderr.
    Platform::Log::SetConsoleEnabled(false);
    Vx::VxConfigCheckResult result = Vx::CheckConfigText(text);
    // Status 2 means the text could not be checked, so the message goes to stderr and stdout stays
    // empty.
    if (result.status == 2) {
        std::fprintf(stderr, "zolvex: check-config: %s is %s", args[0].c_str(), result.report.c_str());
        return 2;
    }
    std::printf("%s: %s", args[0].c_str(), result.report.c_str());
    return result.status;
}

}  // namespace App
