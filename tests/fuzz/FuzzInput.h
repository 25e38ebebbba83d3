#pragma once
// Shared pieces of the fuzz targets: the input as text, and a scratch folder of the process's own.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace Fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

/// A folder for files a target writes, made once per process and emptied at its end.
inline const std::filesystem::path& ScratchDir() {
    static const struct Scratch {
        std::filesystem::path path;
        Scratch() {
            path = std::filesystem::temp_directory_path() / ("zolvex-fuzz-" + std::to_string(getpid()));
            std::filesystem::create_directories(path);
        }
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } scratch;
    return scratch.path;
}

/// Writes `bytes` to `name` in the scratch folder and answers the file's path.
inline std::filesystem::path WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path file = ScratchDir() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace Fuzz
