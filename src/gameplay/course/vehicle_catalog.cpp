#include "gameplay/course/vehicle_catalog.h"

#include "gameplay/course/field_reader.h"
#include "platform/files/outside_file.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <exception>

namespace stuntline {

namespace {

float real(FieldReader& r, const Json& o, const std::string& path, const char* key, NumberRule rule) {
    return static_cast<float>(r.number(o, path, key, rule, 1.0));
}

VehicleEntry readVehicle(FieldReader& r, const Json& v, const std::string& path) {
    VehicleEntry entry;
    r.onlyKnown(v, path, {"name", "price", "stats", "physics", "wreck"});
    entry.name = r.text(v, path, "name");
    entry.price = static_cast<int>(r.number(v, path, "price", NumberRule::wholeBetween(0, 1e9)));

    std::string statsPath = FieldReader::join(path, "stats");
    if (const Json* s = r.member(v, path, "stats", true)) {
        r.onlyKnown(*s, statsPath, {"race", "brake", "handling"});
        entry.stats.race = real(r, *s, statsPath, "race", NumberRule::between(0, 1));
        entry.stats.brake = real(r, *s, statsPath, "brake", NumberRule::between(0, 1));
        entry.stats.handling = real(r, *s, statsPath, "handling", NumberRule::between(0, 1));
    }

    std::string physPath = FieldReader::join(path, "physics");
    if (const Json* p = r.member(v, path, "physics", true)) {
        r.onlyKnown(*p, physPath, {"mass", "engineForce", "brakeForce", "maxSteer", "suspensionStiffness",
                                   "suspensionDamping", "suspensionCompression", "restLength", "wheelRadius",
                                   "wheelFriction", "halfExtents", "nitroForce", "topSpeed", "color"});
        VehiclePhysics& ph = entry.physics;
        ph.mass = real(r, *p, physPath, "mass", NumberRule::between(50, 50000));
        ph.engineForce = real(r, *p, physPath, "engineForce", NumberRule::positive());
        ph.brakeForce = real(r, *p, physPath, "brakeForce", NumberRule::positive());
        ph.maxSteer = real(r, *p, physPath, "maxSteer", NumberRule::between(0.05, 1.2));
        ph.suspensionStiffness = real(r, *p, physPath, "suspensionStiffness", NumberRule::positive());
        ph.suspensionDamping = real(r, *p, physPath, "suspensionDamping", NumberRule::positive());
        ph.suspensionCompression = real(r, *p, physPath, "suspensionCompression", NumberRule::positive());
        ph.restLength = real(r, *p, physPath, "restLength", NumberRule::between(0.05, 3));
        ph.wheelRadius = real(r, *p, physPath, "wheelRadius", NumberRule::between(0.1, 3));
        ph.wheelFriction = real(r, *p, physPath, "wheelFriction", NumberRule::positive());
        ph.halfExtents = r.vector3(*p, physPath, "halfExtents", NumberRule::between(0.1, 10));
        ph.nitroForce = real(r, *p, physPath, "nitroForce", NumberRule::atLeast(0));
        ph.topSpeed = real(r, *p, physPath, "topSpeed", NumberRule::between(1, 150));
        ph.color = r.vector3(*p, physPath, "color", NumberRule::between(0, 1));
    }

    std::string wreckPath = FieldReader::join(path, "wreck");
    if (const Json* w = r.member(v, path, "wreck", true)) {
        r.onlyKnown(*w, wreckPath, {"color", "pieces", "pieceSize"});
        entry.wreck.color = r.vector3(*w, wreckPath, "color", NumberRule::between(0, 1));
        entry.wreck.pieces = static_cast<int>(r.number(*w, wreckPath, "pieces", NumberRule::wholeBetween(1, 64), 1.0));
        entry.wreck.pieceSize = real(r, *w, wreckPath, "pieceSize", NumberRule::between(0.05, 5));
    }
    return entry;
}

} // namespace

std::optional<VehicleCatalog> parseVehicleCatalog(std::string_view text, std::string_view source, Log& log) {
    std::optional<VehicleCatalog> result;
    readDocument(text, std::string(source), log, [&](const Json& doc, FieldReader& r) {
        if (!doc.is_object()) {
            r.problem("", "expected a JSON object at the top");
            return false;
        }
        r.onlyKnown(doc, "", {"vehicles"});
        VehicleCatalog catalog;
        if (const Json* list = r.array(doc, "", "vehicles", true)) {
            if (list->empty()) r.problem("vehicles", "expected at least one vehicle");
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::string path = FieldReader::at("vehicles", i);
                if (!r.isObject((*list)[i], path)) continue;
                catalog.vehicles.push_back(readVehicle(r, (*list)[i], path));
            }
            if (!catalog.vehicles.empty() && r.ok() && catalog.vehicles.front().price != 0)
                r.problem("vehicles[0].price", "expected 0: the first vehicle is always owned");
        }
        if (!r.ok()) return false;
        result = std::move(catalog);
        return true;
    });
    return result;
}

std::optional<VehicleCatalog> loadVehicleCatalog(const std::filesystem::path& file, Log& log) {
    std::string name = sourceName(file.string());
    std::optional<std::string> text = readDataFile(file, fileCaps::kVehicles, name, log);
    if (!text) return std::nullopt;
    return parseVehicleCatalog(*text, name, log);
}

} // namespace stuntline
