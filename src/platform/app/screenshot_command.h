#pragma once
// The automation driver's "screenshot PATH" command for windowed runs: the frame drawn after the
// command is saved as a PNG at PATH (quotes around PATH are dropped). Not added headless, where
// nothing is drawn.

namespace stuntline {

class AutomationDriver;
class GlRenderer;

void addScreenshotCommand(AutomationDriver& driver, GlRenderer& renderer);

} // namespace stuntline
