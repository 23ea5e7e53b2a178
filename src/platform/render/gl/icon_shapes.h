#pragma once
// The interface's vector icons, drawn by the quad shader as signed-distance shapes (QuadMode::Icon)
// so they stay sharp at any size. An Image whose sprite names one of these draws it, centred in
// its rectangle in the largest square that fits, in the Image's colour; the parts marked as
// detail (a coin's rim and mark, a lock's keyhole) in a darker shade of it.

#include <optional>
#include <string_view>

namespace stuntline::gl {

// The numbers are the shader's.
enum class IconShape : int {
    Coin = 0,
    Pause = 1,
    ArrowLeft = 2,
    ArrowRight = 3,
    Nitro = 4,
    SteeringWheel = 5,
    Tilt = 6,
    SoundOn = 7,
    SoundOff = 8,
    Lock = 9,
    Star = 10,
    Home = 11,
    Restart = 12,
    Next = 13,
    Play = 14,
    ArrowUp = 15,
    ArrowDown = 16,
};

// "coin", "pause", "arrowLeft", "arrowRight", "nitro", "steeringWheel", "tilt", "soundOn",
// "soundOff", "lock", "star", "home", "restart", "next", "play", "arrowUp", "arrowDown".
std::optional<IconShape> iconNamed(std::string_view sprite);

} // namespace stuntline::gl
