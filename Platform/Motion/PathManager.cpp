/*
 * Stores waypoints as references to their objects and resolves them on each read, so destroyed
 * ones drop out of the result while the stored list stays as it was.
 */
#include "Platform/Motion/PathManager.h"

#include "Platform/Scene/GameObject.h"

namespace Platform {

std::vector<Transform*> PathManager::GetPathPoints() {
    if (!m_Taken) {
        m_Taken = true;
        m_Points.clear();
        for (const auto& child : transform().Children()) m_Points.push_back(child->SelfRef());
    }
    std::vector<Transform*> points;
    points.reserve(m_Points.size());
    for (const auto& ref : m_Points) {
        GameObject* object = ref.Get();
        if (object && !object->IsDestroyed()) points.push_back(&object->transform());
    }
    return points;
}

void PathManager::SetPathPoints(const std::vector<Transform*>& points) {
    // Set even for an empty list, so a later read does not fall back to the children.
    m_Taken = true;
    m_Points.clear();
    for (Transform* point : points) {
        if (point) m_Points.push_back(point->gameObject().SelfRef());
    }
}

}  // namespace Platform
