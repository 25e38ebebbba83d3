#pragma once
// The resource manager: assets addressed by name ("Assets/GameMain/..."), loaded
// asynchronously. A load always completes in a later frame than the one that asked for it;
// loads waiting in the same frame complete by priority (higher first), then in request order.
//
// Two resource modes: editor (files are read straight from the asset folder) and package
// (the asset index must be initialised first; only indexed assets load).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Core/Object.h"

namespace Platform {

class Time;

enum class ResourceMode { Editor, Package };

/// A loaded asset. Its concrete kind depends on the file extension (see the loaders).
class Asset : public Object {
public:
    explicit Asset(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
};

/// Text or raw bytes (".txt", ".bytes" and any extension without a loader of its own).
class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::string data) : Asset(std::move(name)), m_Data(std::move(data)) {}
    const std::string& text() const { return m_Data; }
    const std::string& bytes() const { return m_Data; }

private:
    std::string m_Data;
};

/// A parsed JSON document (".prefab", ".mat", ".json").
class JsonAsset : public Asset {
public:
    JsonAsset(std::string name, nlohmann::ordered_json json) : Asset(std::move(name)), m_Json(std::move(json)) {}
    const nlohmann::ordered_json& json() const { return m_Json; }

private:
    nlohmann::ordered_json m_Json;
};

struct LoadAssetCallbacks {
    std::function<void(const std::string& assetName, const std::shared_ptr<Asset>& asset, float duration,
                       const UserData& userData)>
        success;
    std::function<void(const std::string& assetName, const std::string& error, const UserData& userData)> failure;
};

class ResourceManager {
public:
    /// Turns a file's bytes into an asset; on failure returns null and sets `error`.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& assetName, std::string bytes, std::string& error)>;

    ResourceManager(std::string assetRoot, ResourceMode mode, const Time& time);

    ResourceMode Mode() const { return m_Mode; }
    const std::string& AssetRoot() const { return m_AssetRoot; }

    /// Builds the package index (package mode); `complete` runs in a later frame. In editor
    /// mode it completes at once.
    void InitResources(std::function<void()> complete);
    bool ResourcesReady() const { return m_Mode == ResourceMode::Editor || m_IndexReady; }

    /// Asks for an asset; exactly one callback runs in a later frame. A name that is not a
    /// plain relative path inside the asset folder fails.
    void LoadAsset(const std::string& assetName, int priority, LoadAssetCallbacks callbacks, UserData userData = {});
    /// Loads at once (tools, tests and the engine's own start-up); null with `error` on failure.
    std::shared_ptr<Asset> LoadAssetNow(const std::string& assetName, std::string* error);
    /// Reads the file of an asset built into the application as it is, in any resource mode and
    /// before the package index exists (nothing cached, no loader); `path` gets its path. False
    /// with `error` for a name outside the asset folder or a file that cannot be read.
    bool ReadApplicationFile(const std::string& assetName, std::string& bytes, std::string& path, std::string& error) const;
    /// Whether the asset exists (as a file, or in the package index).
    bool HasAsset(const std::string& assetName) const;
    /// Keeps an asset made while the game runs (a downloaded picture) under `assetName`: later
    /// loads of that name answer it before looking for a file, in any resource mode, until the
    /// manager ends (UnloadUnusedAssets keeps it). A later call with the same name replaces it.
    void AddRuntimeAsset(const std::string& assetName, std::shared_ptr<Asset> asset);

    /// Registers the loader for a file extension (lower case, without the dot).
    void RegisterLoader(const std::string& extension, Loader loader);

    /// Completes the loads that were asked for before this frame (the frame loop calls this).
    void Update();
    /// Loads asked for and not yet completed.
    int LoadingCount() const { return static_cast<int>(m_Pending.size()); }
    /// Keeps an asset made while the game runs (a downloaded picture) under its name: later
    /// loads of that name answer it as if read from a file. One of the same name is replaced.
    void AddAsset(std::shared_ptr<Asset> asset);
    /// Forgets every cached asset (later loads read the files again).
    void UnloadUnusedAssets();

private:
    struct Pending {
        std::string name;
        int priority;
        long long seq;
        long long frame;
        double realTime;
        LoadAssetCallbacks callbacks;
        UserData userData;
    };
    std::shared_ptr<Asset> Load(const std::string& assetName, std::string& error);
    bool ResolvePath(const std::string& assetName, std::string& path, std::string& error) const;

    std::string m_AssetRoot;
    ResourceMode m_Mode;
    const Time& m_Time;
    std::map<std::string, Loader> m_Loaders;
    std::map<std::string, std::shared_ptr<Asset>> m_Cache;
    std::map<std::string, std::shared_ptr<Asset>> m_Runtime;
    std::vector<Pending> m_Pending;
    long long m_NextSeq = 0;
    bool m_IndexReady = false;
    std::set<std::string> m_Index;
    std::vector<std::function<void()>> m_InitCallbacks;
    long long m_InitFrame = -1;
};

}  // namespace Platform
