#pragma once
// The advertising wing's part of the state dump, under "ads": `priorities` (AdPriority0..4),
// `cbPromotion`, `adsCount`, and `callers`, every placement caller of the loaded scenes (active or
// not) with its object's `path`, its `location` and its `count`.

namespace stuntline {

class DumpWriters;
class Engine;

void addAdsDumpWriter(DumpWriters& writers, Engine& engine);

} // namespace stuntline
