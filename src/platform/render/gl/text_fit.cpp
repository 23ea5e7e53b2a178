/*
 * Shrinks a font size so that a block of lines fits its box, measuring once at full size and
 * scaling by the tighter of the two ratios.
 */
#include "platform/render/gl/text_fit.h"

#include "platform/render/gl/font_atlas.h"

#include <algorithm>

namespace stuntline::gl {

float fitFontSize(const FontAtlas& font, const std::vector<std::string_view>& lines, float size, float minSize,
                  glm::vec2 box, float firstLineLead) {
    if (!(size > 0.0f) || lines.empty()) return size;
    float widest = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i)
        widest = std::max(widest, font.layout(lines[i], size, nullptr) + (i == 0 ? firstLineLead * size : 0.0f));
    // Every measure scales with the size, so one ratio per direction is exact.
    float scale = 1.0f;
    if (widest > box.x) scale = std::min(scale, std::max(box.x, 0.0f) / widest);
    float tall = font.lineHeight(size) * float(lines.size() - 1) + (font.ascent(size) - font.descent(size));
    if (tall > box.y) scale = std::min(scale, std::max(box.y, 0.0f) / tall);
    if (scale >= 1.0f) return size;
    // The minimum wins over fitting but never enlarges the text: 40 scaled by 0.2 gives 8, raised
    // to a minimum of 12.
    return std::max(size * scale, std::min(minSize, size));
}

} // namespace stuntline::gl
