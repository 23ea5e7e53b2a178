#pragma once
// How the player steers, for the whole launch: the app owns one and provides it on the engine
// (engine.provide<SteeringSettings>(&settings)); the settings screen changes it and every vehicle
// reads it each step. With none provided, vehicles steer with the buttons only.
//
//   buttons          both flags off: the left and right buttons
//   tilt             accelerometerSteering: the device's sideways tilt (Input::acceleration.x)
//   steering wheel   steeringWheelSteering: the on-screen wheel's angle (wins if both are on)
// The left and right buttons steer in every mode, so keys bound to them always work.

namespace stuntline {

struct SteeringSettings {
    bool accelerometerSteering = false;
    bool steeringWheelSteering = false;
    float tiltFullLock = 0.5f;  // g of sideways tilt for full lock
    float tiltDeadZone = 0.05f; // g of tilt that steers nothing

    bool buttonSteering() const { return !accelerometerSteering && !steeringWheelSteering; }
};

} // namespace stuntline
