#pragma once
// A box: half extents along the object's local axes, centred at `center` (local space).

#include "platform/physics/physics_collider.h"

#include <glm/vec3.hpp>

namespace stuntline {

class BoxCollider : public PhysicsCollider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(const glm::vec3& halfExtents, const glm::vec3& center = glm::vec3(0.0f));

    const glm::vec3& halfExtents() const { return halfExtents_; }
    const glm::vec3& center() const { return center_; }
    // Half extents must be finite and positive; bad values are refused at the next build.
    void setHalfExtents(const glm::vec3& halfExtents);
    void setCenter(const glm::vec3& center);

    bool buildShape(physics_detail::BuiltShape& out, std::string& error) const override;

  private:
    glm::vec3 halfExtents_{0.5f};
    glm::vec3 center_{0.0f};
};

} // namespace stuntline
