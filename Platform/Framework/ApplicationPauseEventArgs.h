#pragma once
// The application went to or came back from the background (a minimised window, a phone
// application switched away). The engine delivers it at once through its event pool, only when
// the state changes.

#include "Platform/Framework/EventPool.h"

namespace Platform {

struct ApplicationPauseEventArgs : GameEvent<ApplicationPauseEventArgs> {
    explicit ApplicationPauseEventArgs(bool inBackground) : inBackground(inBackground) {}
    bool inBackground;
};

}  // namespace Platform
