#include "platform/app/state_dump.h"

#include "platform/ads/ad_stage.h"
#include "platform/ads/ad_stage_snapshot.h"
#include "platform/audio/audio_listener.h"
#include "platform/render/renderer.h"
#include "platform/vehicle/steering_settings.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/screen.h"
#include "platform/image/sprite.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/ui/canvas_layout.h"
#include "platform/ui/widgets.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

namespace stuntline {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Where each widget on screen sits, in screen pixels: the objects with a Widget of their own that
// the layout walk reaches (those active in hierarchy).
using ScreenRects = std::unordered_map<const SceneObject*, glm::vec4>;

ScreenRects screenRects(const std::vector<Scene*>& scenes) {
    ScreenRects rects;
    const CanvasFit fit = CanvasFit::forWindow({float(Screen::width()), float(Screen::height())});
    walkCanvas(scenes, fit.size, [&](const CanvasVisit& v) {
        if (v.object.getComponent<Widget>()) rects.emplace(&v.object, fit.toScreenPixels(v.rect));
    });
    return rects;
}

OrderedJson pixelRect(glm::vec4 r) { return OrderedJson::array({r.x, r.y, r.z, r.w}); }

void addObject(const SceneObject& o, const ScreenRects& rects, OrderedJson& out) {
    if (o.destroyRequested()) return;
    OrderedJson entry;
    entry["path"] = o.path();
    entry["active"] = o.activeInHierarchy();
    if (auto* text = o.getComponent<Text>()) entry["text"] = text->text;
    if (auto* button = o.getComponent<Button>()) {
        entry["interactable"] = button->interactable;
        OrderedJson labels = OrderedJson::array();
        for (const Button::Action& a : button->actions()) labels.push_back(a.label);
        entry["actions"] = std::move(labels);
    }
    if (auto* image = o.getComponent<Image>()) {
        entry["fill"] = image->fillAmount;
        // A sprite made from image bytes, by its size; drawn looks are not sprites.
        if (const Sprite* s = image->textureSprite.get())
            entry["sprite"] = OrderedJson{{"width", s->width()}, {"height", s->height()}};
        else
            entry["sprite"] = nullptr;
    }
    // Last, so the fields before it keep the order readers of older dumps match on.
    if (auto it = rects.find(&o); it != rects.end()) entry["rect"] = pixelRect(it->second);
    out.push_back(std::move(entry));
    for (const SceneObject* child : o.children()) addObject(*child, rects, out);
}

} // namespace

std::string dumpState(Engine& engine) {
    OrderedJson doc;
    doc["scene"] = engine.scenes().activeName();
    doc["buildIndex"] = engine.scenes().activeIndex();
    doc["timeScale"] = engine.timeScale();
    doc["frame"] = engine.clock().frameCount();
    doc["time"] = engine.clock().time();

    // What the settings apply to the platform: the render quality, the master volume, the steering.
    OrderedJson platform = OrderedJson::object();
    if (const Renderer* r = engine.service<Renderer>()) platform["quality"] = r->quality();
    if (const AudioListener* l = engine.service<AudioListener>()) {
        platform["listenerVolume"] = l->volume();
        platform["audioPaused"] = l->paused();
    }
    const AdStage* stage = engine.service<AdStage>();
    if (stage) platform["adShowing"] = stage->showing().has_value();
    if (const SteeringSettings* st = engine.service<SteeringSettings>())
        platform["steering"] = st->steeringWheelSteering ? "wheel" : st->accelerometerSteering ? "tilt" : "buttons";
    doc["platform"] = std::move(platform);
    if (stage) doc["ads"] = adStageSnapshot(*stage);

    // The store's keys are unique and in order, so they are appended as they come: the ordered
    // object's own insert looks each key up first, which makes a large store quadratic.
    OrderedJson prefs = OrderedJson::object();
    auto& members = prefs.get_ref<OrderedJson::object_t&>();
    const std::vector<StoreEntry> entries = engine.store().entries();
    members.reserve(entries.size());
    for (const StoreEntry& e : entries)
        std::visit([&](const auto& v) { members.Container::emplace_back(e.key, OrderedJson(v)); }, e.value);
    doc["prefs"] = std::move(prefs);

    OrderedJson objects = OrderedJson::array();
    const std::vector<Scene*> scenes = engine.loadedScenes();
    const ScreenRects rects = screenRects(scenes);
    for (Scene* scene : scenes)
        for (const SceneObject* root : scene->roots()) addObject(*root, rects, objects);
    doc["objects"] = std::move(objects);

    if (const DumpWriters* writers = engine.service<DumpWriters>()) writers->write(doc);

    OrderedJson log = OrderedJson::array();
    for (const LogLine& line : engine.log().takeRecent())
        log.push_back(OrderedJson{{"level", logLevelName(line.level)}, {"text", line.text}});
    doc["log"] = std::move(log);
    // Text from outside (stored strings, names) may hold bytes that are not UTF-8: replace them.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace stuntline
