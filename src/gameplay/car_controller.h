#pragma once
// The game's component on every player vehicle: turns the vehicle's contacts with the course
// into game events (finish, failure volumes, coins, nitro pick-ups, explosive crates).

#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <string>

namespace stuntline {

class ParticleEffect;

class CarController : public Component {
public:
    std::string EndPoint = "EndPoint";
    std::string Fail = "Fail";
    std::string Coin = "Coin";
    std::string TNT = "TNT";
    std::string Nitro = "Nitro";
    int32_t coins = 0;
    Ref<ParticleEffect> coinsParticle;
    Ref<ParticleEffect> nitroParticle;
    Prefab brokenVehicle; // the wreck; its first child carries a rigid body

    void onStart() override;
    void onTriggerEnter(SceneObject& other) override;
    void onCollisionEnter(SceneObject& other) override;

private:
    void showCoins();
};

} // namespace stuntline
