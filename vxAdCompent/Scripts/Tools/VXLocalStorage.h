#pragma once
// Typed key-value storage of the services layer, kept between launches.
//
// It shares the preferences database with the saved progress: every call goes to the running
// engine's settings store (one SQLite file, table kv), which is the only connection to that file.
// One owner means one in-memory picture of the file, so neither facade can write back a value the
// other has replaced, and a damaged file is moved aside once. Every set writes the value and
// saves the store at once: the store saves only what changed since its last save, in one
// committed transaction, and the game saves its own keys as soon as it sets them, so a services
// write commits the services' key alone. 64-bit integers, which the store has no type for, are
// kept as string entries holding their decimal text.

#include <cstdint>
#include <string>

namespace Vx {

class VXLocalStorage {
public:
    /// Writes a 32-bit integer entry and saves.
    static void setIntItem(const std::string& key, int32_t value);
    /// Writes a float entry and saves.
    static void setFloatItem(const std::string& key, float value);
    /// Writes the value's decimal text as a string entry and saves.
    static void setLongItem(const std::string& key, int64_t value);
    /// Writes a string entry and saves.
    static void setStringItem(const std::string& key, const std::string& value);

    /// The stored integer, or `default_value` when the key is missing or holds another type.
    static int32_t getIntItem(const std::string& key, int32_t default_value);
    /// The stored float, or `default_value` when the key is missing or holds another type.
    static float getFloatItem(const std::string& key, float default_value);
    /// The stored decimal text as a 64-bit integer; `default_value` when the key is missing or
    /// holds the empty string, and, with a log line naming key and text, when the text is not a
    /// decimal 64-bit integer.
    static int64_t getLongItem(const std::string& key, int64_t default_value);
    /// The stored string, or `default_value` when the key is missing or holds another type.
    static std::string getStringItem(const std::string& key, const std::string& default_value);
};

}  // namespace Vx
