/*
 * Builds asset paths by joining a folder, the caller's name and a suffix in one helper. Names are
 * passed through unchecked, so an empty name still gives a path. Music and screen sounds delegate
 * to the plain sound path, so one name means the same file in all three.
 */
#include "GameMain/Scripts/Utility/AssetUtility.h"

namespace Zolvex {

namespace {

// Reserving the summed length first spares the appends from growing the string again.
std::string Join(std::string_view folder, std::string_view name, std::string_view suffix) {
    std::string path;
    path.reserve(folder.size() + name.size() + suffix.size());
    path += folder;
    path += name;
    path += suffix;
    return path;
}

// Returns views of string literals, which stay valid for the whole run.
std::string_view TableExtension(bool fromBytes) { return fromBytes ? ".bytes" : ".txt"; }

}  // namespace

std::string AssetUtility::GetConfigAsset(std::string_view assetName, bool fromBytes) {
    return Join("Assets/GameMain/Configs/", assetName, TableExtension(fromBytes));
}

std::string AssetUtility::GetDataTableAsset(std::string_view assetName, bool fromBytes) {
    return Join("Assets/GameMain/DataTables/", assetName, TableExtension(fromBytes));
}

std::string AssetUtility::GetFontAsset(std::string_view assetName) { return Join("Assets/GameMain/Fonts/", assetName, ".TTF"); }

std::string AssetUtility::GetUIFormAsset(std::string_view assetName) {
    // The temporary suffix string lives until Join returns, so the view taken of it stays valid.
    return Join("Assets/GameMain/Entities/UIPanel_CN/", assetName, "_EN" + std::string(kTemplateExtension));
}

std::string AssetUtility::GetCarEntityAsset(std::string_view assetName) {
    return Join("Assets/GameMain/Entities/Car/", assetName, kTemplateExtension);
}

std::string AssetUtility::GetMapEntityAsset(std::string_view assetName) {
    return Join("Assets/GameMain/Entities/Map/", assetName, kTemplateExtension);
}

std::string AssetUtility::GetImageAsset(std::string_view assetName) { return Join("Assets/GameMain/Image/", assetName, ".png"); }

std::string AssetUtility::GetSoundAsset(std::string_view assetName) { return Join("Assets/GameMain/Sounds/", assetName, ".ogg"); }

std::string AssetUtility::GetMusicAsset(std::string_view assetName) { return GetSoundAsset(assetName); }

std::string AssetUtility::GetUISoundAsset(std::string_view assetName) { return GetSoundAsset(assetName); }

std::string AssetUtility::GetMaterialAsset(int assetName) {
    // The number is written in decimal without padding: paint index 4 is 100005 and ends in
    // "100005.mat".
    return Join("Assets/GameMain/Material/", std::to_string(assetName), kMaterialExtension);
}

}  // namespace Zolvex
