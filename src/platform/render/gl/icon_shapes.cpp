/*
 * Turns a sprite name into the icon number the shader draws, by a linear search through a fixed
 * table, with nullopt for names that are not icons.
 */
#include "platform/render/gl/icon_shapes.h"

#include <array>
#include <utility>

namespace stuntline::gl {

std::optional<IconShape> iconNamed(std::string_view sprite) {
    using I = IconShape;
    // The length is spelled out, so adding an icon means raising it along with the new row.
    static constexpr std::array<std::pair<std::string_view, IconShape>, 17> kNames{{
        {"coin", I::Coin},       {"pause", I::Pause},
        {"arrowLeft", I::ArrowLeft}, {"arrowRight", I::ArrowRight},
        {"nitro", I::Nitro},     {"steeringWheel", I::SteeringWheel},
        {"tilt", I::Tilt},       {"soundOn", I::SoundOn},
        {"soundOff", I::SoundOff}, {"lock", I::Lock},
        {"star", I::Star},       {"home", I::Home},
        {"restart", I::Restart}, {"next", I::Next},
        {"play", I::Play},       {"arrowUp", I::ArrowUp},
        {"arrowDown", I::ArrowDown},
    }};
    // The match is exact, case included.
    for (const auto& [name, icon] : kNames)
        if (name == sprite) return icon;
    return std::nullopt;
}

} // namespace stuntline::gl
