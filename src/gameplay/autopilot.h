#pragma once
// Drives the player's vehicle along the course's waypoints by pressing and releasing the same
// on-screen control widgets a finger would, so the whole input path is exercised. A tool for
// play-testing levels and for benchmarks: it follows the line, keeps to each point's target
// speed, uses nitro where the course asks for it, and backs out or respawns when stuck.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/vehicle/vehicle_controls.h"

#include <glm/vec3.hpp>

namespace stuntline {

class CourseInfo;

class Autopilot : public Component {
public:
    VehicleControls controls; // the scene's widgets, pressed through VehicleControls::press

    void onUpdate() override;
    void onDisable() override;

    // Index of the waypoint the vehicle has reached, for tests and dumps.
    size_t progress() const { return index_; }

private:
    glm::vec3 pointAt(const CourseInfo& course, float distance) const;

    Ref<CourseInfo> course_;
    size_t index_ = 0;
    float steerCarry_ = 0.0f;
    float stuckFor_ = 0.0f;
    float reverseFor_ = 0.0f;
    int respawns_ = 0;
    bool leftRoadReported_ = false;
};

} // namespace stuntline
