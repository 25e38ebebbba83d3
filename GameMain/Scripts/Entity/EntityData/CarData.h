#pragma once
// A car's record: the name its logic gives its scene object.

#include <string>

#include "GameMain/Scripts/Entity/EntityData/EntityData.h"

namespace Zolvex {

class CarData : public EntityData {
public:
    using EntityData::EntityData;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

protected:
    std::string m_Name;
};

/// A rival car's record.
class AICarData : public CarData {
public:
    using CarData::CarData;
};

}  // namespace Zolvex
