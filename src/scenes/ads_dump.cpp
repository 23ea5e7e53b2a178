/*
 * Adds an "ads" object to the state dump through a writer that reads the advertising statics and
 * walks the object trees of the loaded scenes. The values are read when the writer runs, not when
 * it is registered.
 */
#include "scenes/ads_dump.h"

#include "ads/ads_caller_vosk.h"
#include "ads/ads_ids_vosk.h"
#include "platform/app/state_dump.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <nlohmann/json.hpp>

namespace stuntline {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Depth first, parents before children. An object already marked for destruction ends the walk
// there, so its whole subtree is left out.
void addCallers(const SceneObject& object, OrderedJson& out) {
    if (object.destroyRequested()) return;
    for (const AdsCallerVosk* caller : object.getComponents<AdsCallerVosk>())
        out.push_back(OrderedJson{{"path", object.path()},
                                  {"location", adLocationName(caller->adLocation)},
                                  {"count", caller->count}});
    for (const SceneObject* child : object.children()) addCallers(*child, out);
}

} // namespace

void addAdsDumpWriter(DumpWriters& writers, Engine& engine) {
    // The engine is captured by reference and so has to outlive the registered writer.
    writers.add([&engine](OrderedJson& doc) {
        OrderedJson& ads = doc["ads"];
        ads["priorities"] = {AdsIds_Vosk::AdPriority0, AdsIds_Vosk::AdPriority1, AdsIds_Vosk::AdPriority2,
                             AdsIds_Vosk::AdPriority3, AdsIds_Vosk::AdPriority4};
        ads["cbPromotion"] = AdsIds_Vosk::CB_Promotion;
        ads["adsCount"] = AdsIds_Vosk::adsCount;
        // Made as an array up front, so a launch without callers writes an empty list rather than
        // null.
        OrderedJson callers = OrderedJson::array();
        for (Scene* scene : engine.loadedScenes())
            for (const SceneObject* root : scene->roots()) addCallers(*root, callers);
        ads["callers"] = std::move(callers);
    });
}

} // namespace stuntline
