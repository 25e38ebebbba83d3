// The analytics service's answers: the input, split at its first NUL, is a log-in answer and a
// batch answer. The log-in answer is applied to a stored uid and a configuration; the batch
// answer comes back for a batch of four records from a queue of cap five, one record queued
// while the batch was away and one more past the cap, which drops the batch's oldest. Whatever the answers, the queue keeps every
// record a code-0 answer did not remove, and no batch is left in flight.
#include <cassert>
#include <cstring>

#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "tests/fuzz/FuzzEngine.h"

namespace {

Vx::EventAdInfo Record(int64_t time) {
    return Vx::EventAdInfo{.adType = Vx::QmAdType::BANNER, .adStatus = Vx::QmAdStatus::SHOW_SUCCESS, .time = time};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Fuzz::TheEngine();
        Vx::PlatUtils::SetHost(Vx::VxHost::Other);
        Vx::VxSettings::SetForTests({{"ad_event_queue_cap", 5}});
        return true;
    }();
    (void)ready;
    const std::string input = Fuzz::Text(data, size);
    const size_t split = input.find('\0');
    const std::string login = input.substr(0, split);
    const std::string batch = split == std::string::npos ? "" : input.substr(split + 1);

    Vx::VXLocalStorage::setLongItem(Vx::VxConstant::ST_KEY_UID, 7);
    Vx::VxUtils::configJsonData = Vx::Json::object();
    bool called = false;
    Vx::VxGameAnalytics::OnLoginDone(true, login, Vx::Json::object(), true,
                                     [&called](bool, const std::string&) { called = true; });
    assert(called);
    // An answer that does not read schedules a retry; no timer runs here, so none is kept.
    Vx::VxTimer::ClearTimers();
    Vx::VxGameAnalytics::loginFailures = 0;

    Vx::VxGameAnalytics::ResetForTests();
    for (int64_t i = 0; i < 4; ++i) Vx::VxGameAnalytics::Queue(Record(i));
    const size_t sent = Vx::VxGameAnalytics::eventAdList.size();
    Vx::VxGameAnalytics::isProcessQueue = true;
    Vx::VxGameAnalytics::inFlightCount = sent;
    Vx::VxGameAnalytics::Queue(Record(99));
    Vx::VxGameAnalytics::Queue(Record(100));
    assert(Vx::VxGameAnalytics::inFlightCount == sent - 1);
    const size_t before = Vx::VxGameAnalytics::eventAdList.size();
    const size_t inFlight = Vx::VxGameAnalytics::inFlightCount;
    Vx::VxGameAnalytics::OnBatchDone(true, batch, sent);
    const size_t after = Vx::VxGameAnalytics::eventAdList.size();
    assert(after == before || after == before - inFlight);
    assert(!Vx::VxGameAnalytics::isProcessQueue && Vx::VxGameAnalytics::inFlightCount == 0);
    assert(!Vx::VxGameAnalytics::eventAdList.empty() && Vx::VxGameAnalytics::eventAdList.back().time == 100);

    Vx::VxGameAnalytics::ResetForTests();
    Vx::VxUtils::configJsonData.reset();
    Vx::VxUtils::logArray.clear();
    return 0;
}
