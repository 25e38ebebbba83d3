/*
 * Simulates wheels as forces on the body that carries them. UpdateWheels handles each body in two
 * passes: the first casts the rays and records every wheel's contact, the second turns the
 * contacts into suspension and tyre forces, which are applied together at the end. GetGroundHit
 * and GetWorldPose read those recorded results, so they describe the last step. The setters and
 * Deserialize keep the radius above zero because the step divides by it.
 */
#include "Platform/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/Time.h"
#include "Platform/Physics/PhysicsInternal.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

namespace Platform {

namespace {

// NaN and infinity both give the lower bound, so an infinite spring becomes 0, not a very stiff
// one.
float AtLeast(float v, float lo) { return v >= lo && std::isfinite(v) ? v : lo; }

}  // namespace

void WheelCollider::SetRadius(float radius) { m_Radius = AtLeast(radius, 0.01f); }
void WheelCollider::SetSuspensionDistance(float distance) { m_SuspensionDistance = AtLeast(distance, 0.f); }
void WheelCollider::SetSpring(float spring) { m_Spring = AtLeast(spring, 0.f); }
void WheelCollider::SetDamper(float damper) { m_Damper = AtLeast(damper, 0.f); }
void WheelCollider::SetBrakeTorque(float torque) { m_BrakeTorque = AtLeast(torque, 0.f); }
void WheelCollider::SetMass(float mass) { m_WheelMass = AtLeast(mass, 0.f); }
void WheelCollider::SetFriction(float friction) { m_Friction = AtLeast(friction, 0.f); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!m_Grounded || !State()) return false;
    // The collider is looked up by id because it may have left the world since the step; the
    // answer is then false.
    ColliderState* s = State()->world->FindCollider(m_HitColliderId);
    if (!s) return false;
    hit.collider = s->collider;
    hit.point = m_HitPoint;
    hit.normal = m_HitNormal;
    hit.force = m_Force;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Rigidbody* body = attachedRigidbody();
    // The ray runs along the body's up, not the wheel object's, so the pose has to use the same
    // axis.
    rotation = body ? body->transform().rotation() : transform().rotation();
    Vector3 up = rotation * Math::kUp;
    float extension = m_Grounded ? m_Extension : m_SuspensionDistance;
    position = transform().TransformPoint(center()) - up * extension;
}

void WheelCollider::OnDisable() {
    // Cleared so that a disabled wheel does not go on reporting its last contact.
    m_Grounded = false;
    m_Force = 0.f;
    Collider::OnDisable();
}

bool WheelCollider::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    if (!Collider::Deserialize(properties, context, error)) return false;
    struct Field {
        const char* key;
        float* value;
        float min;
    };
    const Field fields[] = {{"radius", &m_Radius, 0.f},           {"suspensionDistance", &m_SuspensionDistance, 0.f},
                            {"spring", &m_Spring, 0.f},           {"damper", &m_Damper, 0.f},
                            {"brakeTorque", &m_BrakeTorque, 0.f}, {"mass", &m_WheelMass, 0.f},
                            {"friction", &m_Friction, 0.f}};
    for (const Field& f : fields) {
        float v = *f.value;
        if (!PrefabJson::Read(properties, f.key, v, error)) return false;
        // The radius is recognised by its address; it alone may not be 0.
        if (v < f.min || (f.value == &m_Radius && v <= 0.f)) {
            error = std::string("property '") + f.key +
                    (f.value == &m_Radius ? "' must be greater than 0" : "' must not be negative");
            return false;
        }
        *f.value = v;
    }
    // Kept out of the table because it is signed: a negative torque drives backward.
    return PrefabJson::Read(properties, "motorTorque", m_MotorTorque, error);
}

// The suspension and tyre model. Each wheel takes a share of the body as if the grounded wheels
// carried it equally, and the forces of all wheels are computed from the velocities before any of
// them is applied, so the result does not depend on the order of the wheels.
void PhysicsWorld::Impl::UpdateWheels() {
    const float dt = Time::kFixedDeltaTime;
    for (auto& bp : bodies) {
        BodyState& b = *bp;
        if (b.wheels.empty()) continue;
        btRigidBody& r = *b.rigid;
        Quaternion bodyRotation = FromBullet(r.getWorldTransform().getRotation());
        Vector3 up = bodyRotation * Math::kUp;
        int grounded = 0;
        // Gets one entry per wheel, null for those in the air, so that wheelGrounds[i] belongs to
        // b.wheels[i] in the second pass.
        wheelGrounds.clear();
        for (ColliderState* ws : b.wheels) {
            WheelCollider& w = *ws->wheel;
            Vector3 top = w.transform().TransformPoint(w.center());
            // The ray ends where the bottom of the wheel is at full extension: 0.3 + 0.35 = 0.65
            // below the top with the defaults.
            float reach = w.m_SuspensionDistance + w.m_Radius;
            RaycastHit hit;
            // The layer is used as an index into layerMasks, so it is forced into range.
            int layer = std::clamp(w.gameObject().layer(), 0, kLayerCount - 1);
            ColliderState* ground = CastRay(top, -up, reach, hit, static_cast<int>(layerMasks[layer]), false, &r);
            wheelGrounds.push_back(ground);
            w.m_Grounded = ground != nullptr;
            w.m_Force = 0.f;
            if (!ground) {
                w.m_Extension = w.m_SuspensionDistance;
                w.m_HitColliderId = 0;
                continue;
            }
            ++grounded;
            // With the defaults a hit at 0.55 gives an extension of 0.2, and a hit at 0.3, nearer
            // than the radius, gives 0.
            w.m_Extension = std::clamp(hit.distance - w.m_Radius, 0.f, w.m_SuspensionDistance);
            w.m_HitColliderId = ground->id;
            w.m_HitPoint = hit.point;
            w.m_HitNormal = hit.normal;
            w.m_HitDistance = hit.distance;
        }
        // Wheels of a kinematic body have their contacts recorded above but produce no forces.
        if (grounded == 0 || b.kinematic) continue;

        std::vector<WheelPush>& pushes = wheelPushes;
        pushes.clear();
        for (size_t i = 0; i < b.wheels.size(); ++i) {
            WheelCollider& w = *b.wheels[i]->wheel;
            if (!w.m_Grounded) continue;
            ColliderState* ground = wheelGrounds[i];
            btVector3 at = ToBullet(w.m_HitPoint);
            btVector3 rel = at - r.getCenterOfMassPosition();
            // Velocity of the body at the contact, made relative to the ground just below; ground
            // with no owning body counts as still.
            Vector3 v = FromBullet(r.getVelocityInLocalPoint(rel));
            // Set only for ground on a dynamic body, the one case where the ground gets a
            // counterforce.
            BodyState* other = ground && ground->owner && !ground->owner->kinematic ? ground->owner : nullptr;
            if (other)
                v -= FromBullet(other->rigid->getVelocityInLocalPoint(at - other->rigid->getCenterOfMassPosition()));
            else if (ground && ground->owner)
                v -= ground->owner->body->GetPointVelocity(w.m_HitPoint);

            // Suspension: spring on the compression, damper on its speed, never pulling.
            float compression = w.m_SuspensionDistance + w.m_Radius - w.m_HitDistance;
            // Positive while the body sinks, since v then points against up.
            float compressionSpeed = -glm::dot(v, up);
            // The denominator is the velocity gained per unit of impulse at this point.
            // Multiplying by the grounded count gives each wheel its share: 0.001 for a 1000 kg
            // body on four wheels becomes 0.004, as if each carried 250 kg.
            float shareUp = r.computeImpulseDenominator(at, ToBullet(up)) * static_cast<float>(grounded);
            // With the defaults, 0.1 m of compression closing at 0.2 m/s gives 3500 + 900 = 4400
            // N, or 88 N·s over a step of 0.02 s.
            float impulse = dt * (w.m_Spring * compression + w.m_Damper * compressionSpeed);
            // The cap is the impulse that stops the sinking and undoes the compression within one
            // step. In the same example that is (0.2 + 5) / 0.004 = 1300 N·s, so 88 stands; a much
            // lighter body would be limited.
            if (shareUp > 0.f) impulse = std::min(impulse, (compressionSpeed + compression / dt) / shareUp);
            // Has to follow the cap, which is itself negative when the body rises faster than
            // compression / dt.
            impulse = std::max(impulse, 0.f);
            w.m_Force = impulse / dt;

            // Tyre: cancel the sideways slip, drive, brake; all within friction × load.
            Vector3 n = w.m_HitNormal;
            Vector3 forward = w.transform().forward();
            // Laid into the ground plane, so drive and brake act along a slope and not into it.
            forward -= n * glm::dot(forward, n);
            float fl = glm::length(forward);
            Vector3 total = up * impulse;
            // A wheel pointing almost straight along the normal has no rolling direction, so only
            // the suspension acts.
            if (fl > 1e-4f) {
                forward /= fl;
                Vector3 side = glm::normalize(glm::cross(n, forward));
                float shareSide = r.computeImpulseDenominator(at, ToBullet(side)) * static_cast<float>(grounded);
                float shareForward = r.computeImpulseDenominator(at, ToBullet(forward)) * static_cast<float>(grounded);
                float sideImpulse = shareSide > 0.f ? -glm::dot(v, side) / shareSide : 0.f;
                float forwardImpulse = w.m_MotorTorque / w.m_Radius * dt;
                float brake = w.m_BrakeTorque / w.m_Radius * dt;
                float stop = shareForward > 0.f ? -glm::dot(v, forward) / shareForward : 0.f;
                // The brake works against the rolling but never beyond a stop: with brake = 20, a
                // stop of -50 gives -20 and a stop of -5 gives -5, so braking alone does not
                // reverse the wheel.
                forwardImpulse += std::clamp(stop, -brake, brake);
                // The load is already an impulse here, so grip compares directly with the two tyre
                // impulses.
                float grip = w.m_Friction * impulse;
                float tangential = std::sqrt(sideImpulse * sideImpulse + forwardImpulse * forwardImpulse);
                if (tangential > grip && tangential > 0.f) {
                    // Both parts shrink by one factor, which keeps the direction: 30 sideways and
                    // 40 forward make 50, and a grip of 25 leaves 15 and 20. Hard driving or
                    // braking therefore costs sideways hold.
                    sideImpulse *= grip / tangential;
                    forwardImpulse *= grip / tangential;
                }
                total += side * sideImpulse + forward * forwardImpulse;
            }
            // Divided by dt because Bullet multiplies an applied force by the step length again.
            pushes.push_back({ToBullet(total / dt), at, other ? ground : nullptr});
        }
        for (const WheelPush& p : pushes) {
            r.applyForce(p.force, p.at - r.getCenterOfMassPosition());
            if (p.ground) {
                btRigidBody& o = *p.ground->owner->rigid;
                o.applyForce(-p.force, p.at - o.getCenterOfMassPosition());
                // Applying a force does not wake a Bullet body, and a sleeping one would ignore
                // the push.
                o.activate(true);
            }
        }
    }
}

}  // namespace Platform
