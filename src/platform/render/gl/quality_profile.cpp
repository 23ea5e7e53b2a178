#include "platform/render/gl/quality_profile.h"

#include <algorithm>

namespace stuntline::gl {

QualityProfile qualityProfile(int level) {
    static constexpr QualityProfile kLevels[] = {
        {0.6f, 0, false, 0, 220.0f, 0.0f, false, 700.0f, false},
        // One lookup a pixel, filtered 2x2 by the map itself: its 6 cm texels, a few pixels at a
        // car's length from the camera, keep a shadow's edge a soft ramp and its steps small. A
        // closer box (a 44 m square) rather than a larger map: the software rasteriser pays for the
        // map's size.
        {1.0f, 768, false, 0, 400.0f, 22.0f, false, 0.0f, true},
        // Multisampling smooths the edges already.
        {1.0f, 2048, true, 4, 700.0f, 70.0f, true, 0.0f, false},
    };
    return kLevels[std::clamp(level, 0, 2)];
}

} // namespace stuntline::gl
