#pragma once
// A flat world with one car on it and its five control buttons, stepped frame by frame.

#include "physics/physics_fixture.h"

#include "platform/physics/mesh_collider.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/steering_settings.h"
#include "platform/vehicle/steering_wheel.h"
#include "platform/vehicle/vehicle.h"

namespace stuntline::testing {

struct VehicleScene : PhysicsScene {
    SteeringSettings steering;
    SceneObject& floor = ground(2000.0f);
    Button& throttle = make("Throttle").addComponent<Button>();
    Button& brake = make("Brake").addComponent<Button>();
    Button& left = make("Left").addComponent<Button>();
    Button& right = make("Right").addComponent<Button>();
    Button& nitroButton = make("NitroButton").addComponent<Button>();
    SteeringWheel& wheel = make("Wheel").addComponent<SteeringWheel>();
    SceneObject& car = make("Car", glm::vec3(0.0f, 1.0f, 0.0f));
    Vehicle& vehicle;
    RigidBody& body;

    explicit VehicleScene(const VehicleTuning& spec = {})
        : vehicle(Vehicle::addTo(car, spec)), body(*car.getComponent<RigidBody>()) {
        engine.provide<SteeringSettings>(&steering);
        vehicle.controls =
            VehicleControls{Ref<Button>(throttle), Ref<Button>(brake),       Ref<Button>(left),
                            Ref<Button>(right),    Ref<Button>(nitroButton), Ref<SteeringWheel>(wheel)};
        run(90); // settle on the springs
    }
    ~VehicleScene() { engine.provide<SteeringSettings>(nullptr); }

    // Accelerates until the car reaches `kmh`; false if it does not within a minute.
    bool reach(float kmh) {
        throttle.pressed = true;
        for (int i = 0; i < 3600 && vehicle.speedKmh() < kmh; ++i) run(1);
        throttle.pressed = false;
        return vehicle.speedKmh() >= kmh;
    }

    // A wedge on the floor: rises from z0 over `length` to `height` across `width` centred on x,
    // then drops straight down.
    SceneObject& wedge(const std::string& name, float x, float width, float z0, float length, float height) {
        SceneObject& o = make(name);
        float a = x - width / 2, b = x + width / 2, z1 = z0 + length;
        o.addComponent<MeshCollider>(
            std::vector<glm::vec3>{
                {a, 0, z0}, {b, 0, z0}, {b, height, z1}, {a, height, z1}, {a, 0, z1}, {b, 0, z1}},
            std::vector<uint32_t>{0, 2, 1, 0, 3, 2, 3, 4, 5, 3, 5, 2, 0, 4, 3, 1, 2, 5});
        return o;
    }

    glm::vec3 position() const { return car.transform().position(); }
    float uprightness() const { return car.transform().up().y; }
};

} // namespace stuntline::testing
