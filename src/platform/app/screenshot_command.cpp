/*
 * Gives the automation script a command that asks the renderer for a screenshot.
 */
#include "platform/app/screenshot_command.h"

#include "platform/app/automation_driver.h"
#include "platform/render/gl_renderer.h"

namespace stuntline {

void addScreenshotCommand(AutomationDriver& driver, GlRenderer& renderer) {
    AutomationDriver::Command command;
    command.check = [](const std::vector<std::string>& args) -> std::optional<std::string> {
        // A quoted word keeps its quotes, so an empty quoted path arrives as two characters and
        // needs its own test.
        if (args.size() != 1 || args[0].empty() || args[0] == "\"\"") return "screenshot takes one file path";
        return std::nullopt;
    };
    // The renderer is held by reference and must outlive the driver's use of this command.
    command.run = [&renderer](Engine&, const std::vector<std::string>& args) -> std::optional<int> {
        std::string path = args[0];
        // The size test keeps a lone quote from counting as both opening and closing.
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
        renderer.requestScreenshot(std::move(path));
        return std::nullopt;
    };
    // The capture is taken when the next frame is drawn: the script waits for it.
    command.framesAfter = 1;
    driver.addCommand("screenshot", std::move(command));
}

} // namespace stuntline
