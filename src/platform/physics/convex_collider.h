#pragma once
// A convex hull around points given in the object's local space. Needs at least four points
// that span a volume; flat or non-finite point sets are refused with an error line.

#include "platform/physics/physics_collider.h"

#include <vector>

#include <glm/vec3.hpp>

namespace stuntline {

class ConvexCollider : public PhysicsCollider {
  public:
    ConvexCollider() = default;
    explicit ConvexCollider(std::vector<glm::vec3> points);

    const std::vector<glm::vec3>& points() const { return points_; }
    void setPoints(std::vector<glm::vec3> points);

    bool buildShape(physics_detail::BuiltShape& out, std::string& error) const override;

  private:
    std::vector<glm::vec3> points_;
};

} // namespace stuntline
