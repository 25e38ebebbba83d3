#pragma once
// The track's record: the name its logic gives its scene object.

#include <string>

#include "GameMain/Scripts/Entity/EntityData/EntityData.h"

namespace Zolvex {

class MapsData : public EntityData {
public:
    using EntityData::EntityData;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

protected:
    std::string m_Name;
};

}  // namespace Zolvex
