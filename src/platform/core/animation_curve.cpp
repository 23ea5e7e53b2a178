/*
 * Stores keys sorted by time and reads the curve in two steps: wrap() brings the time into the
 * keyed span, then evaluate() blends the two keys around it. addKey() keeps the times finite and
 * distinct, and the division in evaluate() relies on that.
 */
#include "platform/core/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace stuntline {

AnimationCurve AnimationCurve::constant(float value) {
    AnimationCurve curve;
    curve.addKey(0.0f, value);
    return curve;
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    AnimationCurve curve;
    // With equal times the second addKey() replaces the first key, leaving a single key that reads
    // v1.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    curve.addKey(t0, v0, slope, slope);
    curve.addKey(t1, v1, slope, slope);
    return curve;
}

bool AnimationCurve::addKey(const CurveKey& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value) || !std::isfinite(key.inTangent) ||
        !std::isfinite(key.outTangent))
        return false;
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const CurveKey& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) *at = key;
    else keys_.insert(at, key);
    return true;
}

float AnimationCurve::wrap(float time) const {
    float first = keys_.front().time, last = keys_.back().time;
    float span = last - first;
    // The comparisons are strict, so a time exactly on the last key reads that key and does not
    // jump back to the first.
    bool loopHere = (time < first && before == WrapMode::Loop) || (time > last && after == WrapMode::Loop);
    if (!loopHere || span <= 0.0f) return std::clamp(time, first, last);
    float into = std::fmod(time - first, span);
    // fmod keeps the sign of its input: with keys from 0 to 2, time -0.5 gives -0.5, and adding
    // the span gives 1.5.
    if (into < 0.0f) into += span;
    // fmod of a huge time can land a rounding step outside the span.
    return std::clamp(first + into, first, last);
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    if (!std::isfinite(time)) time = keys_.front().time;
    time = wrap(time);

    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    if (next == keys_.end()) return keys_.back().value;
    if (next == keys_.begin()) return keys_.front().value;
    const CurveKey& k0 = *(next - 1);
    const CurveKey& k1 = *next;

    // Tangents are slopes per second while s runs from 0 to 1, so they are scaled by dt. For
    // linear(0, 0, 2, 4) at time 1, s is 0.5 and the terms are 0 + 0.5 + 2 - 0.5 = 2.
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

} // namespace stuntline
