/*
 * Starts every load at once and then waits, checking a map of flags on each update until all are
 * true. Config and data tables report through shared events, filtered by this object as user data,
 * while the font reports through its own callbacks and has its bytes checked before it counts as
 * loaded. When the flags are complete the table contents are checked, and only then does the game
 * move on. A failure leaves its flag false and is recorded in GameStartFailure, which halts the
 * updates.
 */
#include "GameMain/Scripts/Procedure/ProcedurePreload.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Base/GameStartFailure.h"
#include "GameMain/Scripts/DataTable/DataTableExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"
#include "GameMain/Scripts/Procedure/GameTableCheck.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Framework/Config.h"
#include "Platform/Framework/DataTableLoad.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {

using Platform::Log;
using Platform::LogSource;

namespace {

// The caller must make sure that four bytes exist from `at` on. The step through uint8_t keeps a
// byte of 0x80 or more from being sign-extended and flooding the higher bits where char is signed.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Whether `bytes` hold a whole font file: a TrueType or OpenType signature and a table
// directory whose every table lies inside the file. The text drawer reads the font later, far
// from here; a damaged file found now is a reason the game can give.
std::string CheckFontBytes(const std::string& bytes) {
    // Twelve bytes is the fixed header before the table directory; checking it first makes the
    // reads of the signature and the table count below valid.
    if (bytes.size() < 12) return "the file is too short for a font (" + std::to_string(bytes.size()) + " bytes)";
    uint32_t tag = BigEndian32(bytes, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return "the file is not a TrueType or OpenType font";
    size_t tables = static_cast<uint8_t>(bytes[4]) << 8 | static_cast<uint8_t>(bytes[5]);
    // A directory entry takes 16 bytes, so a font with 10 tables needs at least 12 + 160 = 172
    // bytes. Passing this test is what lets the loop read its records without bounds checks of its
    // own.
    if (tables == 0 || 12 + tables * 16 > bytes.size()) return "the font's table directory is cut short";
    for (size_t i = 0; i < tables; ++i) {
        size_t record = 12 + i * 16;
        // Offset and length are added in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with a length
        // of 0x20 would wrap round to 16 and pass as lying inside the file.
        uint64_t end = uint64_t{BigEndian32(bytes, record + 8)} + BigEndian32(bytes, record + 12);
        // An end equal to the file size is fine: the last table may stop exactly at the last byte.
        if (end > bytes.size())
            return "the font's table '" + bytes.substr(record, 4) + "' runs past the end of the file (" +
                   std::to_string(bytes.size()) + " bytes)";
    }
    return "";
}

}  // namespace

void ProcedurePreload::OnEnter() {
    ProcedureBase::OnEnter();
    auto& events = *GameEntry::Event;
    // The event pool is shared, so each handler first compares the user data with this procedure
    // and drops loads that someone else asked for.
    m_Tokens[0] = events.Subscribe(Platform::LoadConfigSuccessEventArgs::EventId(), [this](Platform::Object*, const auto& e) {
        auto& args = static_cast<const Platform::LoadConfigSuccessEventArgs&>(e);
        if (args.UserData.get() != this) return;
        m_LoadedFlag[args.ConfigAssetName] = true;
        Log::Info("Load config '" + args.ConfigAssetName + "' OK.", LogSource::Game);
    });
    m_Tokens[1] = events.Subscribe(Platform::LoadConfigFailureEventArgs::EventId(), [this](Platform::Object*, const auto& e) {
        auto& args = static_cast<const Platform::LoadConfigFailureEventArgs&>(e);
        if (args.UserData.get() != this) return;
        GameStartFailure::Fail("config '" + args.ConfigAssetName + "': " + args.ErrorMessage);
    });
    m_Tokens[2] = events.Subscribe(Platform::LoadDataTableSuccessEventArgs::EventId(), [this](Platform::Object*, const auto& e) {
        auto& args = static_cast<const Platform::LoadDataTableSuccessEventArgs&>(e);
        if (args.UserData.get() != this) return;
        m_LoadedFlag[args.DataTableAssetName] = true;
        Log::Info("Load data table '" + args.DataTableAssetName + "' OK.", LogSource::Game);
    });
    m_Tokens[3] = events.Subscribe(Platform::LoadDataTableFailureEventArgs::EventId(), [this](Platform::Object*, const auto& e) {
        auto& args = static_cast<const Platform::LoadDataTableFailureEventArgs&>(e);
        if (args.UserData.get() != this) return;
        GameStartFailure::Fail("data table '" + args.DataTableAssetName + "': " + args.ErrorMessage);
    });
    // Cleared before the loads begin, since they register their own flags; clearing afterwards
    // would leave nothing to wait for.
    m_LoadedFlag.clear();
    PreloadResources();
}

void ProcedurePreload::OnLeave(bool isShutdown) {
    // The handlers capture this procedure, so they must not stay subscribed once the stage is
    // over.
    if (GameEntry::Event) {
        GameEntry::Event->Unsubscribe(Platform::LoadConfigSuccessEventArgs::EventId(), m_Tokens[0]);
        GameEntry::Event->Unsubscribe(Platform::LoadConfigFailureEventArgs::EventId(), m_Tokens[1]);
        GameEntry::Event->Unsubscribe(Platform::LoadDataTableSuccessEventArgs::EventId(), m_Tokens[2]);
        GameEntry::Event->Unsubscribe(Platform::LoadDataTableFailureEventArgs::EventId(), m_Tokens[3]);
    }
    ProcedureBase::OnLeave(isShutdown);
}

void ProcedurePreload::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // Also keeps the table check below from running again on every update after it has failed
    // once.
    if (GameStartFailure::Failed()) return;
    for (auto& [name, loaded] : m_LoadedFlag) {
        if (!loaded) return;
    }
    // Runs only when all the tables are in, because it reads them through the table manager.
    if (std::string reason = CheckGameTables(*GameEntry::DataTable); !reason.empty()) {
        GameStartFailure::Fail(reason);
        return;
    }
    ChangeProcedure<ProcedureChangeScene>();
}

// All seven flags (one config, five tables, one font) are registered within this call, before
// OnUpdate first looks at them, so a quick first load can't pass for the whole set.
void ProcedurePreload::PreloadResources() {
    LoadConfig("DefaultConfig");
    for (const char* name : kDataTableNames) LoadDataTable(name);
    LoadFont("SIMHEI");
}

void ProcedurePreload::LoadConfig(const std::string& configName) {
    std::string asset = AssetUtility::GetConfigAsset(configName, false);
    // The key is the asset path, not the short name, because the success event reports the path.
    // With any other key the event would add a second entry and this one would stay false for
    // good.
    m_LoadedFlag[asset] = false;
    GameEntry::Base->Config().ReadData(asset, 100, shared_from_this());
}

void ProcedurePreload::LoadDataTable(const std::string& dataTableName) {
    std::string asset = AssetUtility::GetDataTableAsset(dataTableName, false);
    // Keyed by asset path for the same reason as the config flag.
    m_LoadedFlag[asset] = false;
    DataTableExtension::LoadDataTable(*GameEntry::DataTable, dataTableName, asset, shared_from_this());
}

// The font bypasses the events, so its flag needs no asset path and uses "Font." plus the name,
// the same key in the request and in the callback.
void ProcedurePreload::LoadFont(const std::string& fontName) {
    std::string asset = AssetUtility::GetFontAsset(fontName);
    m_LoadedFlag["Font." + fontName] = false;
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [this, fontName](const std::string& assetName, const std::shared_ptr<Platform::Asset>& font, float,
                                         const Platform::UserData&) {
        auto file = std::dynamic_pointer_cast<Platform::TextAsset>(font);
        // An asset of another type leaves `file` null and is reported as damage without its bytes
        // being read.
        if (std::string damage = file ? CheckFontBytes(file->bytes()) : "not a file asset"; !damage.empty()) {
            GameStartFailure::Fail("font '" + fontName + "' from '" + assetName + "': " + damage);
            return;
        }
        // Reached only when the bytes have passed, so a damaged font neither completes the preload
        // nor becomes the main font.
        m_LoadedFlag["Font." + fontName] = true;
        UGuiForm::SetMainFont(font);
        Log::Info("Load font '" + fontName + "' OK.", LogSource::Game);
    };
    callbacks.failure = [fontName](const std::string& assetName, const std::string& error, const Platform::UserData&) {
        GameStartFailure::Fail("font '" + fontName + "' from '" + assetName + "': " + error);
    };
    GameEntry::Resource->LoadAsset(asset, 50, std::move(callbacks));
}

}  // namespace Zolvex
