/*
 * Registers a driver command whose check accepts exactly one argument, "on" or "off", and whose
 * run applies it to the launch and the loaded scenes.
 */
#include "scenes/autopilot_command.h"

#include "gameplay/autopilot.h"
#include "platform/app/automation_driver.h"
#include "platform/app/launch_options.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace stuntline {

void addAutopilotCommand(AutomationDriver& driver) {
    AutomationDriver::Command command;
    command.check = [](const std::vector<std::string>& args) -> std::optional<std::string> {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return "autopilot takes \"on\" or \"off\"";
        return std::nullopt;
    };
    // Reads args[0] without a size test, so it relies on check having passed first.
    command.run = [](Engine& engine, const std::vector<std::string>& args) -> std::optional<int> {
        bool on = args[0] == "on";
        // The game scene's builder reads this option when it creates its pilot, which carries the
        // choice into later runs; the loop below switches the pilots that already exist.
        if (auto* launch = engine.service<LaunchOptions>()) launch->autopilot = on;
        for (Scene* scene : engine.loadedScenes())
            for (SceneObject* o : scene->objects())
                if (auto* pilot = o->getComponent<Autopilot>()) pilot->setEnabled(on);
        return std::nullopt;
    };
    driver.addCommand("autopilot", std::move(command));
}

} // namespace stuntline
