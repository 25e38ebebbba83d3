// Input scripts (--script): any text gives actions in time order or an error naming a line.
#include <cassert>

#include "App/InputScript.h"

#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<App::ScriptAction> actions;
    std::string error;
    if (!App::ParseInputScript(Fuzz::Text(data, size), actions, error)) assert(!error.empty());
    return 0;
}
