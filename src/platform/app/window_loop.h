#pragma once
// The windowed main loop: the window's events and the script's commands queued, a frame of the
// engine with the real time the last one took queued as its time step, the renderer, the swap. Runs until the game or the window asks to quit, the script ends with an
// exit, or the time limit (LoopOptions::seconds, unscaled game clock) is reached.
//
// It puts `renderer` in the engine as its Renderer service (keeping the quality the previous one
// had), its ScreenCapture service and its render hook. Frame times are measured on the steady clock and capped at 0.25 s
// so a stall (a dragged window, a breakpoint) does not throw the physics forward. Frames are held
// to the display's refresh rate on the same clock when vsync is off, and to just above it when on
// (a driver that does not wait on the swap would otherwise spin); while minimised, to 10.

namespace stuntline {

class Engine;
class GlRenderer;
class Window;
struct LoopOptions;

// Returns the process exit status.
int runWindowed(Engine& engine, Window& window, GlRenderer& renderer, const LoopOptions& options);

} // namespace stuntline
