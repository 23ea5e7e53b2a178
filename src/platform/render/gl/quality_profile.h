#pragma once
// What each render quality level spends, from the costliest lever down: the share of the window's
// pixels the world is drawn at (the interface is always drawn at full size), the sun's shadow map
// (off, or its size, and 3x3 filtering), multisampling, light worked out per pixel or per
// corner, how far the world is drawn, and the edge fringes that smooth long edges without
// multisampling.

namespace stuntline::gl {

struct QualityProfile {
    float renderScale;
    int shadowMapSize; // 0: no shadows
    bool softShadows;  // four filtered lookups of the map a pixel instead of one
    int msaaSamples;    // 0: none
    float drawDistance; // m: the far plane; fog closes in before it
    float shadowRange;  // m around the view that gets shadows
    bool pixelLighting; // else per corner, with the shadow and fog still per pixel
    float landmarkDistance; // m: a landmark (the finish gate) farther than the draw distance still
                            // shows up to here, the far plane reaching out for it (0: no further)
    bool edgeFringes; // edge fringe meshes drawn (Material::edgeFringe), else left out
};

// Levels outside 0..2 are clamped.
QualityProfile qualityProfile(int level);

} // namespace stuntline::gl
