#pragma once
// Asset names: every asset the game loads is addressed by a path built from a fixed pattern and a
// name (or, for paints, a number).

#include <string>
#include <string_view>

namespace Zolvex {

class AssetUtility {
public:
    /// File extension of template objects (screens, cars, tracks).
    static constexpr std::string_view kTemplateExtension = ".prefab";
    /// File extension of materials.
    static constexpr std::string_view kMaterialExtension = ".mat";

    /// "Assets/GameMain/Configs/{name}.bytes" when fromBytes, else ".txt".
    static std::string GetConfigAsset(std::string_view assetName, bool fromBytes);
    /// "Assets/GameMain/DataTables/{name}.bytes" when fromBytes, else ".txt".
    static std::string GetDataTableAsset(std::string_view assetName, bool fromBytes);
    /// "Assets/GameMain/Fonts/{name}.TTF".
    static std::string GetFontAsset(std::string_view assetName);
    /// "Assets/GameMain/Entities/UIPanel_CN/{name}_EN.prefab".
    static std::string GetUIFormAsset(std::string_view assetName);
    /// "Assets/GameMain/Entities/Car/{name}.prefab".
    static std::string GetCarEntityAsset(std::string_view assetName);
    /// "Assets/GameMain/Entities/Map/{name}.prefab".
    static std::string GetMapEntityAsset(std::string_view assetName);
    /// "Assets/GameMain/Image/{name}.png".
    static std::string GetImageAsset(std::string_view assetName);
    /// "Assets/GameMain/Sounds/{name}.ogg".
    static std::string GetSoundAsset(std::string_view assetName);
    /// "Assets/GameMain/Sounds/{name}.ogg".
    static std::string GetMusicAsset(std::string_view assetName);
    /// "Assets/GameMain/Sounds/{name}.ogg".
    static std::string GetUISoundAsset(std::string_view assetName);
    /// "Assets/GameMain/Material/{number}.mat"; paints use 100001 + paint index.
    static std::string GetMaterialAsset(int assetName);
};

}  // namespace Zolvex
