/*
 * Passes the AdPressEvents among the input events to the stage and ignores the rest; the listener
 * refers to the stage, so this object must be destroyed before it.
 */
#include "platform/ads/ad_stage_input.h"

#include "platform/ads/ad_stage.h"
#include "platform/input/input.h"

namespace stuntline {

AdStageInput::AdStageInput(Input& input, AdStage& stage) : input_(input) {
    listener_ = input.addListener([&stage](const InputEvent& event) {
        const auto* press = std::get_if<AdPressEvent>(&event);
        if (!press) return;
        if (press->kind == AdPressEvent::Kind::Back) stage.backKey();
        else stage.pointerDown(press->position, press->canvasSize);
    });
}

AdStageInput::~AdStageInput() { input_.removeListener(listener_); }

} // namespace stuntline
