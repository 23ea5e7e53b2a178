#pragma once
// A pop-up's hold on the screen. While the object carrying an enabled Modal is active in
// hierarchy, the whole canvas is dimmed by `backdrop` just before that object is drawn, and the
// pointer reaches only what is drawn from that object on (hit_test.h): nothing behind the pop-up
// reacts to a press, wherever it lands, and the back key (back_key.h) reaches only the pop-up.

#include "platform/core/component.h"

#include <glm/vec4.hpp>

namespace stuntline {

class Modal : public Component {
public:
    glm::vec4 backdrop{0.01f, 0.02f, 0.05f, 0.62f};
};

} // namespace stuntline
