#pragma once
// A value over time, given by keys of time, value and tangents (slopes in value per second).
// Between two keys the value follows the cubic Hermite segment through both keys with the first
// key's out tangent and the second key's in tangent. Before the first key and after the last,
// the curve either holds the end key's value (Clamp) or repeats its keyed span (Loop); each end
// has its own wrap mode. An empty curve reads 0; a curve with one key reads that key everywhere.

#include <cstddef>
#include <vector>

namespace stuntline {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    enum class WrapMode { Clamp, Loop };

    WrapMode before = WrapMode::Clamp;
    WrapMode after = WrapMode::Clamp;

    AnimationCurve() = default;

    // A flat curve of one value.
    static AnimationCurve constant(float value);
    // A straight line from (t0, v0) to (t1, v1), clamped outside.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);

    // Keeps the keys in time order; a key at the time of an existing key replaces it. A key with
    // a non-finite field is refused (false), so evaluation never meets one.
    bool addKey(const CurveKey& key);
    bool addKey(float time, float value, float inTangent = 0.0f, float outTangent = 0.0f) {
        return addKey(CurveKey{time, value, inTangent, outTangent});
    }
    const std::vector<CurveKey>& keys() const { return keys_; }
    std::size_t keyCount() const { return keys_.size(); }

    // A non-finite time reads as the first key's time.
    float evaluate(float time) const;

private:
    float wrap(float time) const;
    std::vector<CurveKey> keys_;
};

} // namespace stuntline
