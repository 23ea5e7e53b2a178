#pragma once
// The size a best-fit text is drawn at (Text::bestFit in platform/ui/widgets.h): its font size,
// or smaller so that its widest line fits the box's width and its lines the box's height, never
// below the minimum. Sizes and the box in the same pixels; `firstLineLead` widens the first line
// by that many ems (an icon set before it).

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace stuntline::gl {

class FontAtlas;

float fitFontSize(const FontAtlas& font, const std::vector<std::string_view>& lines, float size, float minSize,
                  glm::vec2 box, float firstLineLead = 0.0f);

} // namespace stuntline::gl
