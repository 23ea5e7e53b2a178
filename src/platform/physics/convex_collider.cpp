/*
 * Checks a stored cloud of local points for count, finite values and volume, in that order because
 * the volume test relies on the other two, and only then makes a Bullet hull of it.
 */
#include "platform/physics/convex_collider.h"

#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/world_impl.h"

#include <glm/geometric.hpp>

namespace stuntline {

using namespace physics_detail;
using namespace bullet;

namespace {

// True when the points span a volume: a line, a plane or a single point does not.
bool spansVolume(const std::vector<glm::vec3>& points) {
    // Finds the point farthest from the first, then the one farthest off the line through both,
    // then any point off the plane of those three. A set that fails a stage is a point, a line or
    // a plane.
    const glm::vec3& p0 = points[0];
    size_t i1 = 0;
    float far = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        if (float d = glm::length(points[i] - p0); d > far) far = d, i1 = i;
    if (far < 1e-4f) return false;
    // Relative to the size of the cloud: with the farthest point 10 away, whatever lies within
    // 0.001 counts as on the line or plane.
    const float tolerance = 1e-4f * far;
    glm::vec3 axis = (points[i1] - p0) / far;
    size_t i2 = 0;
    float off = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        if (float d = glm::length(glm::cross(points[i] - p0, axis)); d > off) off = d, i2 = i;
    if (off < tolerance) return false;
    glm::vec3 normal = glm::normalize(glm::cross(points[i1] - p0, points[i2] - p0));
    for (const glm::vec3& p : points)
        if (std::fabs(glm::dot(p - p0, normal)) > tolerance) return true;
    return false;
}

} // namespace

ConvexCollider::ConvexCollider(std::vector<glm::vec3> points) : points_(std::move(points)) {}

void ConvexCollider::setPoints(std::vector<glm::vec3> points) {
    points_ = std::move(points);
    shapeChanged();
}

bool ConvexCollider::buildShape(BuiltShape& out, std::string& error) const {
    if (points_.size() < 4) {
        error = "a convex hull needs at least 4 points, got " + std::to_string(points_.size());
        return false;
    }
    for (const glm::vec3& p : points_)
        if (!finite(p)) {
            error = "non-finite hull point";
            return false;
        }
    if (!spansVolume(points_)) {
        error = "hull points are flat (a point, a line or a plane)";
        return false;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // False puts off the bounds update for each point; recalcLocalAabb does it once for all of
    // them.
    for (const glm::vec3& p : points_) hull->addPoint(toBt(p), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    out.shape = std::move(hull);
    return true;
}

} // namespace stuntline
