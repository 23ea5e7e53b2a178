/*
 * Each frame finds the nearest waypoint at or ahead of the last one, aims at a point further along
 * the line and turns the angle to it into presses of on/off controls. Throttle and brake hold the
 * waypoint's target speed. When throttle brings no motion for a while, reversing and respawning
 * take turns. Without a course, a vehicle or running gameplay the controls are released and the
 * progress is kept.
 */
#include "gameplay/autopilot.h"

#include "gameplay/course_info.h"
#include "gameplay/game_manager.h"
#include "gameplay/vehicle_access.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

namespace {
constexpr size_t kSearchWindow = 24;   // waypoints ahead searched for the nearest one
constexpr float kFullSteerAngle = 0.35f; // radians off the line that hold the steering fully
constexpr float kDeadband = 0.015f;
constexpr float kStuckSpeed = 0.8f;    // m/s
constexpr float kStuckSeconds = 2.0f;
constexpr float kReverseSeconds = 1.2f;

float flatLength(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
} // namespace

void Autopilot::onDisable() { controls.releaseAll(); }

// Interpolates the line at a course distance, searching from index_ onward. Past the last waypoint
// it gives the last position, and two waypoints at one distance give the later one instead of a
// division by zero.
glm::vec3 Autopilot::pointAt(const CourseInfo& course, float distance) const {
    const auto& wps = course.waypoints;
    size_t i = index_;
    while (i + 1 < wps.size() && wps[i + 1].distance < distance) ++i;
    if (i + 1 >= wps.size()) return wps.back().position;
    float span = wps[i + 1].distance - wps[i].distance;
    float t = span > 0.0f ? std::clamp((distance - wps[i].distance) / span, 0.0f, 1.0f) : 1.0f;
    return wps[i].position + (wps[i + 1].position - wps[i].position) * t;
}

void Autopilot::onUpdate() {
    GameManager* gm = GameManager::instance.get();
    if (!course_) course_ = engine().findFirst<CourseInfo>();
    CourseInfo* course = course_.get();
    SceneObject* car = gm ? gm->vehicleObj.get() : nullptr;
    bool driving = gm && !gm->isGameOver && !gm->isPaused && gm->gameplayPanel && gm->gameplayPanel->activeInHierarchy();
    if (!course || course->waypoints.size() < 2 || !car || !car->activeInHierarchy() || !driving) {
        controls.releaseAll();
        return;
    }
    const auto& wps = course->waypoints;
    float dt = engine().clock().deltaTime();
    glm::vec3 p = car->transform().position();
    glm::vec3 v = bodyVelocity(*car);
    float speed = flatLength(v);

    // Progress only moves forward: the nearest point in a window ahead.
    size_t best = index_;
    float bestDist = 1e30f;
    for (size_t i = index_; i < std::min(wps.size(), index_ + kSearchWindow); ++i) {
        glm::vec3 d = wps[i].position - p;
        // Height counts double, so where decks lie above each other the one at the car's level
        // wins: 3 m up weighs as much as 6 m sideways.
        float dist = d.x * d.x + d.z * d.z + 4.0f * d.y * d.y;
        if (dist < bestDist) bestDist = dist, best = i;
    }
    index_ = best;
    if (!leftRoadReported_ && p.y < wps[index_].position.y - 4.0f) {
        // For whoever tunes levels: where the line lost the car.
        leftRoadReported_ = true;
        engine().log().info("autopilot: the vehicle left the road near waypoint " + std::to_string(index_) + " (" +
                            std::to_string(int(wps[index_].distance)) + " m, line speed " +
                            std::to_string(int(wps[index_].targetSpeed)) + " m/s, speed " + std::to_string(int(speed)) +
                            " m/s" + (wps[index_].overGap ? ", over a gap" : "") + ")");
    }

    // The aim point moves out with speed: 11 m at 20 m/s, never under 5 m or over 16 m.
    float lookAhead = std::clamp(speed * 0.55f, 5.0f, 16.0f);
    glm::vec3 target = pointAt(*course, wps[index_].distance + lookAhead);
    glm::vec3 to = target - p;
    glm::vec3 fwd = car->transform().forward();
    glm::vec3 right = car->transform().right();
    float ahead = to.x * fwd.x + to.z * fwd.z;
    float side = to.x * right.x + to.z * right.z;
    // A target behind the car counts as barely ahead, so the angle stays within a quarter turn and
    // keeps its side.
    float angle = std::atan2(side, std::max(ahead, 0.01f));

    // Digital buttons: hold the steering for a share of frames that follows the angle.
    float want = std::clamp(std::abs(angle) / kFullSteerAngle, 0.0f, 1.0f);
    // An angle of 0.14 gives a share of 0.4, so the carry reaches 1, and the button is held, on
    // about two of every five frames.
    steerCarry_ += want;
    bool steer = std::abs(angle) > kDeadband && steerCarry_ >= 1.0f;
    if (steerCarry_ >= 1.0f) steerCarry_ -= 1.0f;
    controls.press(DrivingControl::Right, steer && angle > 0.0f);
    controls.press(DrivingControl::Left, steer && angle < 0.0f);

    size_t next = std::min(index_ + 1, wps.size() - 1);
    // Taking the next waypoint's limit as well starts the braking before the slower stretch is
    // reached.
    float targetSpeed = std::min(wps[index_].targetSpeed, wps[next].targetSpeed);
    if (std::abs(angle) > 0.6f) targetSpeed = std::min(targetSpeed, 7.0f);

    if (reverseFor_ > 0.0f) {
        // Backing out of a wall: brake held at a standstill reverses.
        reverseFor_ -= dt;
        controls.press(DrivingControl::Throttle, false);
        controls.press(DrivingControl::Brake, true);
        controls.press(DrivingControl::Nitro, false);
        // Steering is mirrored while backing: with the target on the right, holding left swings
        // the nose to the right.
        controls.press(DrivingControl::Left, angle > 0.0f);
        controls.press(DrivingControl::Right, angle < 0.0f);
        return;
    }
    // The gap between the two limits keeps the pedals from alternating: at a target of 10 m/s it
    // drives below 9.7, brakes above 11.5 and coasts between.
    bool throttle = speed < targetSpeed - 0.3f;
    bool brake = speed > targetSpeed + 1.5f;
    controls.press(DrivingControl::Throttle, throttle);
    controls.press(DrivingControl::Brake, brake);
    bool boost = throttle && wps[index_].nitro && std::abs(angle) < 0.12f && speed > 6.0f;
    controls.press(DrivingControl::Nitro, boost);

    stuckFor_ = throttle && speed < kStuckSpeed ? stuckFor_ + dt : 0.0f;
    if (stuckFor_ > kStuckSeconds) {
        stuckFor_ = 0.0f;
        // The first time stuck reverses, the second respawns, and so on in turn.
        if (respawns_++ % 2 == 0) reverseFor_ = kReverseSeconds;
        else gm->RespawnCar();
    }
}

} // namespace stuntline
