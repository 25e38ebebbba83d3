#pragma once
// A copy of the project's asset folder for one test, made of links to the shipped files, in
// which a test replaces or removes the files it damages (the shipped files stay untouched).

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Platform/Core/Engine.h"

#include "TempDir.h"

class DamagedAssets {
public:
    DamagedAssets() {
        std::filesystem::path source = std::filesystem::path(Platform::Engine::DefaultAssetRoot()) / "Assets";
        std::filesystem::path target = m_Temp.Path() / "Assets";
        std::filesystem::create_directories(target);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
            std::filesystem::path copy = target / std::filesystem::relative(entry.path(), source);
            if (entry.is_directory())
                std::filesystem::create_directories(copy);
            else
                std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), copy);
        }
    }

    /// The asset root to give the engine (the folder holding "Assets").
    std::string Root() const { return m_Temp.Path().string(); }
    /// The path of asset `name` ("Assets/GameMain/...") in the copy.
    std::filesystem::path Path(std::string_view name) const { return m_Temp.Path() / name; }
    /// The shipped content of asset `name`.
    std::string Shipped(std::string_view name) const {
        return ReadFileBytes((std::filesystem::path(Platform::Engine::DefaultAssetRoot()) / name).string());
    }
    /// Replaces asset `name` in the copy by `bytes`.
    void Write(std::string_view name, const std::string& bytes) const {
        std::filesystem::remove(Path(name));
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    /// Removes asset `name` from the copy.
    void Remove(std::string_view name) const { std::filesystem::remove(Path(name)); }
    /// Replaces the first `from` in asset `name` by `to`; false when the text has no `from`.
    bool Replace(std::string_view name, std::string_view from, std::string_view to) const {
        std::string text = Shipped(name);
        size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        Write(name, text);
        return true;
    }

private:
    TempDir m_Temp;
};
