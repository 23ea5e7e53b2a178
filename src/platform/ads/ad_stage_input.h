#pragma once
// Hands the advertisement presses of a frame's input (AdPressEvent: a press on the stage, its
// back key) to an AdStage, in the input phase, in the order they were queued among the rest.
// The window decides at the press whether the stage takes it (AdStage::takesPress) and queues it
// as such; the stage acts on it only here. One per stage and engine; it stops listening when it goes.

namespace stuntline {

class AdStage;
class Input;

class AdStageInput {
public:
    AdStageInput(Input& input, AdStage& stage);
    ~AdStageInput();
    AdStageInput(const AdStageInput&) = delete;
    AdStageInput& operator=(const AdStageInput&) = delete;

private:
    Input& input_;
    int listener_ = 0;
};

} // namespace stuntline
