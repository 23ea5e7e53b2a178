/*
 * Writes the vehicle's rounded speed into the Text on the same object each update, taking the
 * absolute value so that reversing also reads positive.
 */
#include "gameplay/speedometer.h"

#include "gameplay/game_manager.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle.h"

#include <cmath>
#include <string>

namespace stuntline {

void Speedometer::onUpdate() {
    auto* text = object().getComponent<Text>();
    if (!text) return;
    float speed = 0.0f;
    if (GameManager* gm = GameManager::instance.get(); gm && gm->vehicleObj && gm->vehicleObj->activeInHierarchy())
        if (auto* vehicle = gm->vehicleObj->getComponent<Vehicle>()) speed = std::fabs(vehicle->forwardSpeed());
    // 3.6 turns m/s into km/h: 12.5 m/s shows 45.
    text->text = std::to_string(int(std::lround(speed * 3.6f)));
}

} // namespace stuntline
