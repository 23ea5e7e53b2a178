/*
 * Shows stored progress on the level buttons and moves between their pages. Enabling the component
 * sets each button and its lock, then starts the scaling routine; Left and Right check the range
 * and hand over to turnTo, which swaps the visible page and starts the same routine. Choosing a
 * level passes its index to the next scene through the store.
 */
#include "menus/level_selection.h"

#include "menus/screen_actions.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shell/player_keys.h"
#include "shell/sound_manager.h"

#include <string>

namespace stuntline::menus {

void LevelSelection::show(const Ref<SceneObject>& panel, const char* field, bool active) {
    showPanel(engine().log(), "LevelSelection", panel, field, active);
}

void LevelSelection::onEnable() {
    CheckUnlockLevels();
}

void LevelSelection::CheckUnlockLevels() {
    int32_t unlocked = engine().store().getInt(keys::LevelsUnlocked, 0);
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        Button* button = levelButtons[i].get();
        if (!button) {
            engine().log().error("LevelSelection: level button " + std::to_string(i) + " is not set");
            continue;
        }
        // A stored 2 opens buttons 0, 1 and 2; the default 0 opens just the first, and a negative
        // value opens none.
        bool open = int64_t(i) <= int64_t(unlocked);
        button->interactable = open;
        const auto& children = button->object().children();
        if (children.empty()) {
            engine().log().error("LevelSelection: level button " + std::to_string(i) + " has no lock icon");
            continue;
        }
        children.front()->setActive(!open);
    }
    startRoutine(ButtonsAnim());
}

void LevelSelection::SelectLevel(int i) {
    show(loadingPanel, "loadingPanel", true);
    // Stored before the load is requested, so the choice is in place when the game scene comes up.
    engine().store().setInt(keys::CurrentLevel, int32_t(i));
    engine().scenes().loadAsync("game");
    click();
}

void LevelSelection::turnTo(int32_t page) {
    panelsCount = page;
    // Hides every page instead of just the previous one, so no other page can stay visible beside
    // the new one.
    for (const Ref<SceneObject>& p : panels)
        if (p) p->setActive(false);
    // A first page the scene set beyond the list: the turn still counts, and shows no page.
    SceneObject* shown =
        panelsCount >= 0 && size_t(panelsCount) < panels.size() ? panels[size_t(panelsCount)].get() : nullptr;
    if (shown)
        shown->setActive(true);
    else
        engine().log().error("LevelSelection: panels has no page " + std::to_string(panelsCount));
    startRoutine(ButtonsAnim());
}

void LevelSelection::Left() {
    if (panelsCount <= 0) return;
    turnTo(panelsCount - 1);
}

void LevelSelection::Right() {
    // Widened to a signed type before subtracting: with no pages the limit is -1 and the turn is
    // refused, where an unsigned size would wrap. With three pages, 2 is the last.
    if (int64_t(panelsCount) >= int64_t(panels.size()) - 1) return;
    turnTo(panelsCount + 1);
}

void LevelSelection::Back() {
    show(vehicleSelectionPanel, "vehicleSelectionPanel", true);
    object().setActive(false);
    click();
}

void LevelSelection::setScales(float scale) {
    for (const Ref<Button>& button : levelButtons)
        if (button) button->transform().localScale = glm::vec3(scale);
}

Routine LevelSelection::ButtonsAnim() {
    float s = 0.0f;
    const float d = 0.1f;
    for (int i = 0; i < 13; ++i) {
        co_await waitSeconds(wait);
        setScales(s);
        s += d;
    }
    for (int i = 0; i < 5; ++i) {
        co_await waitSeconds(wait);
        setScales(s);
        s -= d;
    }
    for (int i = 0; i < 3; ++i) {
        co_await waitSeconds(wait);
        setScales(s);
        s += d;
    }
}

} // namespace stuntline::menus
