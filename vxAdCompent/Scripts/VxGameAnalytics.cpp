#include "vxAdCompent/Scripts/VxGameAnalytics.h"

#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

void VxGameAnalytics::login(CallBack callBackFunc) {
    if (callBackFunc) callBackFunc(true, "");
}
void VxGameAnalytics::GameStart(int32_t level, const std::string& gameName) {}
void VxGameAnalytics::GameWin(int32_t level, bool showAd, const std::string& gameName) {}
void VxGameAnalytics::GameFail(int32_t level, bool showAd, const std::string& gameName) {}
void VxGameAnalytics::showGameOverAd(const std::string& levelStatus, int32_t level) {}
void VxGameAnalytics::EventWithName(const std::string& name) { VxUtils::showLog("上报自定义事件:" + name); }
void VxGameAnalytics::EventWithNameAndstringValue(const std::string& name, const std::string& value) {}
void VxGameAnalytics::EventWithNameAndIntValue(const std::string& name, float value) {}
void VxGameAnalytics::EventWithNameAndJsonValue(const std::string& name, const Json& value) {}
bool VxGameAnalytics::checkSwitch() { return false; }
void VxGameAnalytics::getStaticParame(Json& data) {}
void VxGameAnalytics::getLuanchParame(Json& data) {}
void VxGameAnalytics::getDeviceInfo(Json& data, CallBack callBack) {}
void VxGameAnalytics::connect(const std::string& url, const Json& data, std::optional<CallBack> callBack) {}
void VxGameAnalytics::EventAd(QmAdType adType, QmAdStatus adStatus) {}
void VxGameAnalytics::EventAdWithObj(QmAdType adType, QmAdStatus adStatus, const AdEventParameter& adEventParameter) {}
void VxGameAnalytics::startEventAdTask() {}
void VxGameAnalytics::processEventAdQueue() {}
void VxGameAnalytics::ResetForTests() {}

}  // namespace Vx
