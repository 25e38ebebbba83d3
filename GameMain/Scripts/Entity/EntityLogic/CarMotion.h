#pragma once
// The constants of a car's motion, each applied once a frame: the speed rules of the player's
// car, the lateral target's steps across the road, the body's glide and tilt after the target,
// and the road's width. `MoveManager` moves the cars by them; the autoplay bot's planner
// simulates the same rules to choose its line.

namespace Zolvex::CarMotion {

/// Speed lost per frame with the finger up while the car is on the road (never below 0).
inline constexpr float kCoastDeceleration = 0.1f;
/// Speed lost per frame with the finger up while the car is in the air.
inline constexpr float kAirCoastDeceleration = 0.01f;
/// Speed gained per frame under nitro, up to the car's nitro top speed.
inline constexpr float kNitroBoost = 0.8f;
/// Speed taken off per frame without nitro once the car is at or above its top speed.
inline constexpr float kOverSpeedBrake = 0.3f;

/// How far the player's lateral target moves in a frame while the drag asks for more.
inline constexpr float kLaneStep = 0.1f;
/// How far a rival's lateral target moves in a frame toward the place it chose.
inline constexpr float kRivalLaneStep = 0.2f;
/// A rival's target this near its chosen place has reached it.
inline constexpr float kRivalLaneReached = 0.3f;

/// The body's yaw, in degrees, while its target moves across the road.
inline constexpr float kTiltAngle = 30.f;
/// The share of the way the body turns in a frame: the player's toward the tilt, and any car's back to straight.
inline constexpr float kTiltBlend = 0.1f;
/// The share of the way a rival's body turns toward the tilt in a frame.
inline constexpr float kRivalTiltBlend = 0.05f;
/// The share of the way the body glides toward the lateral target in a frame.
inline constexpr float kBodyFollow = 0.05f;

/// Half the road's width before the car has read a waypoint.
inline constexpr float kDefaultHalfWidth = 4.5f;
/// Half the road's width at a waypoint whose local scale across the road is `scaleX`.
constexpr float HalfRoadWidth(float scaleX) { return scaleX * 0.5f; }

}  // namespace Zolvex::CarMotion
