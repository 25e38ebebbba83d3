/*
 * Drives one rival car on top of MoveManager: a show draws its acceleration and top speed and
 * starts its CarChild body, and updates then steer, move and rank it while the race runs. The rank
 * is read after CarMove, so the label shows the one found a frame earlier. Once the next waypoint
 * index passes the last path point, isGameOver latches and later updates end right after the base
 * call.
 */
#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"

#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "Platform/Core/Engine.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/TextMesh.h"

namespace Zolvex {

void AICarMove::OnShow(const Platform::UserData& userData) {
    MoveManager::OnShow(userData);
    Platform::Random& random = GameEntry::Base->Random();
    JiaSpeed = random.Range(0.3f, 0.6f);
    MaxSpeed = random.Range(60.f, 110.f);
    time_ = 0.f;
    // Must be set before _Start, which reads it to choose between a rival's random dressing and
    // the player's stored one.
    IsAI = true;
    if (!carChild && Car_Mob) carChild = Car_Mob->gameObject().GetComponent<CarChild>();
    if (carChild) carChild->_Start();
}

void AICarMove::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    MoveManager::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!GameExtension::IsGame || isGameOver) return;
    if (carChild && carChild->Ranking) {
        carChild->Ranking->SetActive(true);
        if (carChild->Ranking_text) carChild->Ranking_text->SetText(std::to_string(Car_Ranking));
    }
    if (IsDie) Speed = 0.f;
    if (NextWaypoint() > static_cast<int>(pathPoints.size()) - 1) {
        isGameOver = true;
        Atteindrelafin(Car_Ranking);
        if (carChild && carChild->Ranking) carChild->Ranking->SetActive(false);
        return;
    }
    time_ += elapseSeconds;
    if (time_ > time_Max) {
        Platform::Random& random = GameEntry::Base->Random();
        time_ = 0.f;
        time_Max = random.Range(3.f, 5.f);
        CarPlace = random.Range(-Map_breadth, Map_breadth);
    }
    Speed += JiaSpeed;
    if (Speed > MaxSpeed) Speed = MaxSpeed;
    // Drag grows with the share of top speed: 55 of 110 gives 5, full speed gives 10.
    if (CarRig && MaxSpeed != 0.f) CarRig->SetDrag(Speed / MaxSpeed * 10.f);
    CarMove(0.f, Speed, CarPlace);
    if (MapLogic* map = m_MapLogic.Get()) Car_Ranking = map->GetCar_Ranking(this);
}

}  // namespace Zolvex
