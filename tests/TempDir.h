#pragma once
// A scratch folder for one test, removed with everything in it when the test ends, plus small
// whole-file helpers.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <stdlib.h>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolvex-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_Path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder itself.
    const std::filesystem::path& Path() const { return m_Path; }
    /// A path inside the folder (which need not exist yet).
    std::string File(std::string_view relative) const { return (m_Path / relative).string(); }

private:
    std::filesystem::path m_Path;
};

/// The whole content of a file (empty when it cannot be read).
inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Replaces a file's content with `bytes`.
inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
