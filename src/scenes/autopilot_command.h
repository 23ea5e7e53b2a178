#pragma once
// The automation driver's `autopilot on` / `autopilot off`: switches the run's autopilot now
// and for every run that follows in this launch.

namespace stuntline {

class AutomationDriver;

void addAutopilotCommand(AutomationDriver& driver);

} // namespace stuntline
