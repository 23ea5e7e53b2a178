#pragma once
// How the process keeps freed memory. The software rasteriser (and the frame's own buffers)
// allocate and free megabytes every frame; by default the C library hands the top of the heap
// back to the system each time and faults it in again on the next frame (~800 page faults a
// frame, on the main thread). Called once, first thing in main.

namespace stuntline {

void keepFreedMemoryForReuse();

} // namespace stuntline
