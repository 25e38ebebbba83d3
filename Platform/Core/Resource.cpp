/*
 * Turns asset names into loaded objects, either at once or through a queue that Update drains.
 * Both ways end in Load, which looks in the runtime assets, then the cache, then reads the file
 * and hands its bytes to the loader for its extension. In package mode a file loads only after
 * InitResources was called and a later Update has built the index. Requests carry the frame number
 * from the shared Time, which is how Update tells old ones from those of the current frame.
 */
#include "Platform/Core/Resource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Core/Time.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {
// The dot must come after the last slash: "Assets/v1.2/readme" has no extension, while
// "Assets/a.JSON" gives "json", matching the lower-case loader keys.
std::string Extension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::shared_ptr<Asset> LoadJson(const std::string& name, std::string bytes, std::string& error) {
    // With exceptions turned off, a parse error comes back as a discarded value.
    auto json = nlohmann::ordered_json::parse(bytes, nullptr, false);
    if (json.is_discarded()) {
        error = "malformed JSON";
        return nullptr;
    }
    return std::make_shared<JsonAsset>(name, std::move(json));
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "file not found: " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only a real read error counts here; an empty file succeeds with empty bytes.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    bytes = std::move(buffer).str();
    return true;
}
}  // namespace

bool ResourceManager::ReadApplicationFile(const std::string& assetName, std::string& bytes, std::string& path,
                                          std::string& error) const {
    return ResolvePath(assetName, path, error) && ReadWholeFile(path, bytes, error);
}

ResourceManager::ResourceManager(std::string assetRoot, ResourceMode mode, const Time& time)
    : m_AssetRoot(std::move(assetRoot)), m_Mode(mode), m_Time(time) {
    RegisterLoader("prefab", LoadJson);
    RegisterLoader("mat", LoadJson);
    RegisterLoader("json", LoadJson);
}

void ResourceManager::RegisterLoader(const std::string& extension, Loader loader) { m_Loaders[extension] = std::move(loader); }

// Checks the name by its text alone and never touches the disk, so a resolved path may still point
// at nothing.
bool ResourceManager::ResolvePath(const std::string& assetName, std::string& path, std::string& error) const {
    if (assetName.empty()) {
        error = "empty asset name";
        return false;
    }
    fs::path relative(assetName);
    if (relative.is_absolute() || assetName.find('\\') != std::string::npos || assetName.find('\0') != std::string::npos) {
        error = "asset name '" + assetName + "' is not a relative path inside the asset folder";
        return false;
    }
    // Whole path parts are compared, so "Assets/../x" is refused but "Assets/a..b" is accepted.
    for (const auto& part : relative) {
        if (part == "..") {
            error = "asset name '" + assetName + "' leaves the asset folder";
            return false;
        }
    }
    path = (fs::path(m_AssetRoot) / relative).string();
    return true;
}

bool ResourceManager::HasAsset(const std::string& assetName) const {
    if (m_Runtime.count(assetName)) return true;
    std::string path, error;
    if (!ResolvePath(assetName, path, error)) return false;
    // Before the index is built this answers false for every file, even one that is on disk.
    if (m_Mode == ResourceMode::Package) return m_Index.count(assetName) > 0;
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void ResourceManager::InitResources(std::function<void()> complete) {
    if (m_Mode == ResourceMode::Editor) {
        if (complete) complete();
        return;
    }
    // A null callback still starts the index build, because setting m_InitFrame is what triggers
    // it.
    if (complete) m_InitCallbacks.push_back(std::move(complete));
    // The answers wait for a frame after the latest request, also once the index is built.
    m_InitFrame = m_Time.FrameCount();
}

std::shared_ptr<Asset> ResourceManager::Load(const std::string& assetName, std::string& error) {
    auto made = m_Runtime.find(assetName);
    if (made != m_Runtime.end()) return made->second;
    auto cached = m_Cache.find(assetName);
    if (cached != m_Cache.end()) return cached->second;

    std::string path;
    if (!ResolvePath(assetName, path, error)) return nullptr;
    // Runtime and cached assets were answered above, so they load even when the index lacks them
    // or is not built yet.
    if (m_Mode == ResourceMode::Package && !m_Index.count(assetName)) {
        error = m_IndexReady ? "'" + assetName + "' is not in the resource package" : "resources are not initialised";
        return nullptr;
    }
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return nullptr;
    std::string ext = Extension(assetName);
    std::shared_ptr<Asset> asset;
    auto loader = m_Loaders.find(ext);
    if (loader != m_Loaders.end()) {
        asset = loader->second(assetName, std::move(bytes), error);
        if (!asset) {
            error = path + ": " + error;
            return nullptr;
        }
    } else {
        asset = std::make_shared<TextAsset>(assetName, std::move(bytes));
    }
    // Only successes are cached; a failed load reads the file again next time.
    m_Cache[assetName] = asset;
    return asset;
}

std::shared_ptr<Asset> ResourceManager::LoadAssetNow(const std::string& assetName, std::string* error) {
    std::string e;
    auto asset = Load(assetName, e);
    if (!asset && error) *error = e;
    return asset;
}

void ResourceManager::LoadAsset(const std::string& assetName, int priority, LoadAssetCallbacks callbacks, UserData userData) {
    // The sequence number keeps request order among equal priorities; the frame and real time are
    // taken now for the delay and the reported duration.
    m_Pending.push_back(
        {assetName, priority, m_NextSeq++, m_Time.FrameCount(), m_Time.RealTime(), std::move(callbacks), std::move(userData)});
}

void ResourceManager::Update() {
    long long frame = m_Time.FrameCount();
    // Once the index exists, this block runs again only to answer callbacks from later
    // InitResources calls.
    if (m_Mode == ResourceMode::Package && m_InitFrame >= 0 && frame > m_InitFrame &&
        (!m_IndexReady || !m_InitCallbacks.empty())) {
        if (!m_IndexReady) {
            std::error_code ec;
            fs::path root(m_AssetRoot);
            // Errors go to ec instead of being thrown: a missing Assets folder gives an empty
            // index that still counts as ready.
            for (auto it = fs::recursive_directory_iterator(root / "Assets", ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                // Paths are stored relative to the root with forward slashes, such as
                // "Assets/x/y.json", so they compare equal to asset names.
                if (it->is_regular_file(ec)) m_Index.insert(fs::relative(it->path(), root, ec).generic_string());
            }
            m_IndexReady = true;
        }
        // The list is taken out first, so a callback may call InitResources again; its new entry
        // waits for a later frame.
        auto callbacks = std::move(m_InitCallbacks);
        m_InitCallbacks.clear();
        for (auto& callback : callbacks) callback();
    }

    std::vector<Pending> ready;
    // Requests of the current frame stay in front and older ones move to ready: one made in frame
    // 7 is left by an Update in frame 7 and completes in frame 8.
    auto split =
        std::stable_partition(m_Pending.begin(), m_Pending.end(), [frame](const Pending& p) { return p.frame >= frame; });
    std::move(split, m_Pending.end(), std::back_inserter(ready));
    // Removed before any callback runs, so a callback can call LoadAsset without disturbing the
    // loop below, and LoadingCount no longer counts this batch.
    m_Pending.erase(split, m_Pending.end());
    // Priority 5 with sequence 2 runs before priority 0 with sequence 1.
    std::stable_sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.seq < b.seq;
    });
    for (Pending& p : ready) {
        std::string error;
        // The file is read here, inside the frame. RealTime moves only in BeginFrame, so the
        // duration passed to success covers the wait between frames, not the reading.
        auto asset = Load(p.name, error);
        if (asset) {
            if (p.callbacks.success)
                p.callbacks.success(p.name, asset, static_cast<float>(m_Time.RealTime() - p.realTime), p.userData);
        } else if (p.callbacks.failure) {
            p.callbacks.failure(p.name, error, p.userData);
        }
    }
}

void ResourceManager::AddAsset(std::shared_ptr<Asset> asset) {
    // Stored in the cache, so unlike a runtime asset it is dropped by UnloadUnusedAssets.
    if (asset) m_Cache[asset->Name()] = std::move(asset);
}

// Drops entries still in use too: holders keep their object through the shared pointer, and a
// later load makes a second one.
void ResourceManager::UnloadUnusedAssets() { m_Cache.clear(); }

// A null asset removes the entry, after which the name is answered from the cache or the file
// again.
void ResourceManager::AddRuntimeAsset(const std::string& assetName, std::shared_ptr<Asset> asset) {
    if (asset)
        m_Runtime[assetName] = std::move(asset);
    else
        m_Runtime.erase(assetName);
}

}  // namespace Platform
