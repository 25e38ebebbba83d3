#pragma once
// A start-up demonstration a scene can carry: it launches the services when it is created and,
// at the server-init event, shows the banner at location 0, asks for an interstitial at 999999
// after 4 s and a rewarded video after 8 s, and shows the sidebar widget at (200, 200).

#include "Platform/Scene/Component.h"

namespace Vx {

class ProjectStart : public Platform::Component {
public:
    void Awake() override;
    void Start() override;
};

}  // namespace Vx
