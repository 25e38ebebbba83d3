#pragma once
// The configuration checker: what every getter of the services returns for a given
// configuration, and why, with the values that do not do what they seem to.

#include <string>
#include <vector>

namespace Vx {

struct VxConfigCheckResult {
    /// The report: one line per getter call of the catalogue, then the traps.
    std::string report;
    /// One line per trap: a key and what is wrong with its value.
    std::vector<std::string> traps;
    /// 0: no trap; 1: some trap; 2: the text is not JSON or not an object.
    int status = 0;
};

/// Checks configuration text in any of its forms: the resource (an object with "other" and
/// "test"), an analytics answer holding "app_data" (at the top or under "data"), or the
/// configuration object itself (the Android host's answer). Each key of the catalogue is read
/// by the services' own getters, with their log lines captured; the services' configuration is
/// restored afterwards. Text that is not a JSON object gives status 2 and a report naming why.
VxConfigCheckResult CheckConfigText(const std::string& text);

/// The number of single-letter insertions, deletions and substitutions that turn `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b);

}  // namespace Vx
