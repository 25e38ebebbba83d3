#pragma once
// A layout that stacks the active children of its element top to bottom, each centred
// across the element's width, below a top padding and with a gap between neighbours. Inactive
// children take no room. The stack is redone in every update (and by Rebuild at once), so a
// child added, shown, hidden, resized or moved to another place among its siblings lands in
// its slot before the frame is drawn.

#include <string>

#include "Platform/Scene/Component.h"

namespace Platform {

class VerticalLayoutGroup : public Component {
public:
    /// Units above the first child.
    float paddingTop = 0.f;
    /// Units between two neighbouring children.
    float spacing = 0.f;

    /// Places every active child: anchored and pivoted at its top centre, its top edge at the
    /// padding plus the heights and gaps of the children above it. Only changed values are set.
    void Rebuild();

    bool WantsUpdate() const override { return true; }
    void Update() override { Rebuild(); }

    /// Reads "paddingTop" and "spacing" (numbers, 0 or more).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;
};

}  // namespace Platform
