#include "GameMain/Scripts/Procedure/ProcedurePreload.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/DataTable/DataTableExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"
#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/Utility/AssetUtility.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/Config.h"
#include "Platform/Framework/DataTableLoad.h"

namespace Zolvex {

using Platform::Log;
using Platform::LogSource;

void ProcedurePreload::OnEnter() {
    ProcedureBase::OnEnter();
    auto& events = *GameEntry::Event;
    m_Tokens[0] = events.Subscribe(Platform::LoadConfigSuccessEventArgs::EventId(), [this](Platform::Object*, const auto& e) {
        auto& args = static_cast<const Platform::LoadConfigSuccessEventArgs&>(e);
        if (args.UserData.get() != this) return;
        m_LoadedFlag[args.ConfigAssetName] = true;
        Log::Info("Load config '" + args.ConfigAssetName + "' OK.", LogSource::Game);
    });
    m_Tokens[1] = events.Subscribe(Platform::LoadConfigFailureEventArgs::EventId(), [this](Platform::Object*, const auto& e) {
        auto& args = static_cast<const Platform::LoadConfigFailureEventArgs&>(e);
        if (args.UserData.get() != this) return;
        Log::Error("Can not load config '" + args.ConfigAssetName + "': " + args.ErrorMessage, LogSource::Game);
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
        Log::Error("Can not load data table '" + args.DataTableAssetName + "': " + args.ErrorMessage, LogSource::Game);
    });
    m_LoadedFlag.clear();
    PreloadResources();
}

void ProcedurePreload::OnLeave(bool isShutdown) {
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
    for (auto& [name, loaded] : m_LoadedFlag) {
        if (!loaded) return;
    }
    ChangeProcedure<ProcedureChangeScene>();
}

void ProcedurePreload::PreloadResources() {
    LoadConfig("DefaultConfig");
    for (const char* name : kDataTableNames) LoadDataTable(name);
    LoadFont("SIMHEI");
}

void ProcedurePreload::LoadConfig(const std::string& configName) {
    std::string asset = AssetUtility::GetConfigAsset(configName, false);
    m_LoadedFlag[asset] = false;
    GameEntry::Base->Config().ReadData(asset, 100, shared_from_this());
}

void ProcedurePreload::LoadDataTable(const std::string& dataTableName) {
    std::string asset = AssetUtility::GetDataTableAsset(dataTableName, false);
    m_LoadedFlag[asset] = false;
    DataTableExtension::LoadDataTable(*GameEntry::DataTable, dataTableName, asset, shared_from_this());
}

void ProcedurePreload::LoadFont(const std::string& fontName) {
    std::string asset = AssetUtility::GetFontAsset(fontName);
    m_LoadedFlag["Font." + fontName] = false;
    Platform::LoadAssetCallbacks callbacks;
    callbacks.success = [this, fontName](const std::string&, const std::shared_ptr<Platform::Asset>& font, float,
                                         const Platform::UserData&) {
        m_LoadedFlag["Font." + fontName] = true;
        UGuiForm::SetMainFont(font);
        Log::Info("Load font '" + fontName + "' OK.", LogSource::Game);
    };
    callbacks.failure = [fontName](const std::string& assetName, const std::string& error, const Platform::UserData&) {
        Log::Error("Can not load font '" + fontName + "' from '" + assetName + "': " + error, LogSource::Game);
    };
    GameEntry::Resource->LoadAsset(asset, 50, std::move(callbacks));
}

}  // namespace Zolvex
