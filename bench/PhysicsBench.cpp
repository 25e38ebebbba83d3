// One fixed physics step of a race: six cars (a box body on four ray-cast wheels, carried along by
// a moving root as the path mover does) on a 10,000-triangle road inside 50 trigger volumes.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Mesh.h"

#include "TempDir.h"

namespace {

using namespace Platform;

// Builds the scene once, then alternates Drive and Step, so the reported time covers the scripted
// motion as well as the physics step. Drive moves the roots directly and adds a force to each body
// for the Step that follows. Road and Drive both use the height formula 2 * sin(z / 50), and the
// two must change together. Trigger events add up in a listener on each body and are read only
// after the timed loop.
constexpr float kRoadLength = 1000.f;
constexpr float kRoadWidth = 12.f;

// A gently rolling strip, 4 cells across and 1250 along: 10,000 triangles.
std::shared_ptr<Mesh> Road() {
    auto mesh = std::make_shared<Mesh>();
    const int across = 4, along = 1250;
    for (int z = 0; z <= along; ++z) {
        float zz = kRoadLength * z / along;
        for (int x = 0; x <= across; ++x) {
            mesh->vertices.push_back({kRoadWidth * (static_cast<float>(x) / across - 0.5f), 2.f * std::sin(zz / 50.f), zz});
        }
    }
    for (int z = 0; z < along; ++z) {
        for (int x = 0; x < across; ++x) {
            // A row holds across + 1 = 5 vertices, so b lies one row further along than a. At z =
            // 0, x = 0 this gives a = 0, b = 5 and the triangles 0, 5, 6 and 0, 6, 1, an order in
            // which the cross product of successive edges points up.
            int a = z * (across + 1) + x, b = a + across + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    return mesh;
}

// Hears the road triggers, as the car body does.
struct CountingListener : Component, PhysicsListener {
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

// Fills the definition in a function because engine is set up by a member initializer, which needs
// a single expression.
EngineDef InFolder(const TempDir& dir) {
    EngineDef def;
    def.assetRoot = dir.Path().string();
    return def;
}

struct RaceScene {
    // Declared before engine, which is built from this folder and must be destroyed before it.
    TempDir dir;
    Engine engine{InFolder(dir)};
    std::vector<GameObject*> roots;
    std::vector<Rigidbody*> bodies;

    RaceScene() {
        GameObject* road = GameObject::Create("Road").get();
        road->AddComponent<MeshCollider>()->SetMesh(Road());
        for (int i = 0; i < 50; ++i) {
            GameObject* zone = GameObject::Create("Map" + std::to_string(i)).get();
            zone->SetTag("Map");
            // Centres 20 apart with boxes 20 long tile the road end to end: zone 0 spans z 0 to
            // 20, zone 49 spans 980 to 1000.
            zone->transform().SetPosition({0, 1.f, 10.f + 20.f * i});
            auto* box = zone->AddComponent<BoxCollider>();
            box->SetSize({kRoadWidth, 6.f, 20.f});
            box->SetIsTrigger(true);
        }
        for (int c = 0; c < 6; ++c) {
            Vector3 at(-4.f + 1.6f * c, 2.5f, 40.f + 6.f * c);
            GameObject* root = GameObject::Create("Car" + std::to_string(c)).get();
            root->transform().SetPosition(at);
            GameObject* body = GameObject::Create("Body", &root->transform()).get();
            body->SetTag("Car");
            auto* rb = body->AddComponent<Rigidbody>();
            rb->SetMass(1200.f);
            rb->SetUseGravity(false);
            auto* box = body->AddComponent<BoxCollider>();
            box->SetSize({1.8f, 0.6f, 4.f});
            // With a half height of 0.3 the box spans 0.4 to 1.0 above the body's origin, just
            // over the wheel mounts at 0.35.
            box->SetCenter({0, 0.7f, 0});
            body->AddComponent<CountingListener>();
            GameObject* wheels = GameObject::Create("Wheels", &body->transform()).get();
            const Vector3 spots[] = {{-0.9f, 0.35f, 1.4f}, {0.9f, 0.35f, 1.4f}, {-0.9f, 0.35f, -1.4f}, {0.9f, 0.35f, -1.4f}};
            for (const Vector3& p : spots) {
                GameObject* w = GameObject::Create("Wheel", &wheels->transform()).get();
                w->transform().SetLocalPosition(p);
                w->AddComponent<WheelCollider>()->SetBrakeTorque(1.f);
            }
            roots.push_back(root);
            bodies.push_back(rb);
        }
    }

    // What the race does between two steps: carry each car along, keep the body on its spot
    // along the path, press it down (gravity is off on the road).
    void Drive() {
        for (size_t c = 0; c < roots.size(); ++c) {
            Transform& t = roots[c]->transform();
            Vector3 p = t.position();
            // Past z = 900 a car jumps back to 40, so it stays clear of the road's end at 1000.
            p.z = p.z > kRoadLength - 100.f ? 40.f : p.z + 0.4f;
            p.y = 2.f * std::sin(p.z / 50.f) + 0.5f;
            t.SetPosition(p);
            Transform& body = bodies[c]->transform();
            Vector3 local = body.localPosition();
            // Sideways drift is left to the simulation, height is capped at 4, and z is zeroed so
            // the body cannot fall behind its root.
            body.SetLocalPosition({local.x, std::min(local.y, 4.f), 0.f});
            // On a mass of 1200 this is an acceleration of 12.5 along the body's own down axis, so
            // it tilts with the car.
            bodies[c]->AddForce(-15000.f * body.up());
        }
    }
};

void BM_PhysicsStepSixCars(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    RaceScene scene;
    PhysicsWorld& physics = scene.engine.Physics();
    for (int i = 0; i < 100; ++i) {  // settle on the springs
        scene.Drive();
        physics.Step();
    }
    for (auto _ : state) {
        scene.Drive();
        physics.Step();
    }
    int grounded = 0, heard = 0;
    for (Rigidbody* body : scene.bodies) {
        for (WheelCollider* w : body->gameObject().GetComponentsInChildren<WheelCollider>()) grounded += w->isGrounded();
        // The counts include the 100 settling steps, so the sum is divided by the world's step
        // count and not by the benchmark's iterations.
        heard += body->gameObject().GetComponent<CountingListener>()->events;
    }
    state.counters["colliders"] = physics.ColliderCount();
    state.counters["groundedWheels"] = grounded;
    state.counters["triggerEventsPerStep"] = static_cast<double>(heard) / static_cast<double>(physics.StepCount());
}
BENCHMARK(BM_PhysicsStepSixCars)->Unit(benchmark::kMicrosecond);

}  // namespace
