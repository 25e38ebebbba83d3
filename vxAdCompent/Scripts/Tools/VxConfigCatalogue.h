#pragma once
// The catalogue of the services configuration: every key a getter reads, how it is read, with
// which default and by whom. The configuration checker walks it; docs/services-config.md and the
// getter calls in the source are checked against it by tests.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Vx {

/// How a reader takes a configuration value.
enum class VxConfigReader {
    Text,        ///< getConfigStrValue, the text used as it is
    TrueText,    ///< getConfigStrValue, the text compared with "true"
    Integer,     ///< getConfigIntValue
    Number,      ///< getConfigFloatValue
    Boolean,     ///< getConfigBooleanValue
    Json,        ///< getConfigJsonArryValue
    AdLocations  ///< getConfigJsonArryValue, the value read as the per-location ad switches
};

/// "text", "text = \"true\"", "integer", "number", "bool", "JSON", "ad locations".
const char* ToString(VxConfigReader reader);

/// One getter call on a key: its reader, the default it passes, and who calls it.
struct VxConfigRead {
    VxConfigReader reader = VxConfigReader::Text;
    /// The caller's default, in the reader's type (a JSON string, integer, number or boolean).
    nlohmann::ordered_json defaultValue;
    std::string caller;
};

struct VxConfigKey {
    std::string key;
    std::vector<VxConfigRead> reads;
};

/// Every key of the configuration, in the order of docs/services-config.md.
const std::vector<VxConfigKey>& ConfigCatalogue();

/// The catalogue entry of `key`, or null for a key no getter reads.
const VxConfigKey* FindConfigKey(const std::string& key);

}  // namespace Vx
