/*
 * Loads the vehicle list in three steps: the file is read under a size cap, its text is parsed as
 * JSON, and each array element becomes one entry. A single FieldReader travels through the whole
 * parse and gathers problems, so reading carries on past a bad field and the decision to accept or
 * refuse is taken once, at the end. Physics numbers are held to the vehicle package's own ranges,
 * converted to the file's units, and fall back to built-in values when outside them.
 */
#include "gameplay/course/vehicle_catalog.h"

#include "gameplay/course/field_reader.h"
#include "platform/files/outside_file.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/text/number_text.h"
#include "platform/vehicle/vehicle_tuning.h"

#include <exception>

namespace stuntline {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979 / 180.0;
// The file gives spring damping as a rate, mapped onto the package's damping ratio and clamped.
constexpr TuningRange kSpringRate{0.0f, 50.0f};

// m/s; with the nitro's extra share on top it stays inside the package's top speeds.
constexpr double kTopSpeed = 150.0;

// The decimal number a range's float was written as: 0.1f widens to 0.100000001..., which would
// refuse a file's 0.1 at an edge stated as inclusive.
double asWritten(float v) { return decimalAsWritten(v); }

// A package range in the file's units (`scale` file units per package unit).
NumberRule within(TuningRange range, double scale = 1.0) {
    // Scaling comes after the decimal is recovered, so the edge is the range's written number
    // times the scale: a 45 degree edge becomes about 0.785 rad.
    return NumberRule::between(asWritten(range.min) * scale, asWritten(range.max) * scale);
}

// The same for a value that must be above the range's floor (a car that has no engine or brakes
// cannot drive).
NumberRule pushing(TuningRange range) {
    // Only the lower edge becomes exclusive. With kSpringRate, 0 is refused while 50 still passes.
    NumberRule rule = within(range);
    rule.minExclusive = true;
    return rule;
}

// A missing or bad field yields 1, but that value never reaches a caller of the parser, because
// the recorded problem refuses the whole file.
float real(FieldReader& r, const Json& o, const std::string& path, const char* key, NumberRule rule) {
    return static_cast<float>(r.number(o, path, key, rule, 1.0));
}

// Fills an entry even when fields are bad, leaving defaults or fallbacks in their place, so the
// result may be used only after the reader's ok() has been checked.
VehicleEntry readVehicle(FieldReader& r, const Json& v, const std::string& path) {
    VehicleEntry entry;
    r.onlyKnown(v, path, {"name", "price", "stats", "physics", "wreck"});
    entry.name = r.text(v, path, "name");
    // The cap of 1e9 keeps the cast within a 32-bit int, whose largest value is about 2.1e9.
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
        namespace tr = tuningRange;
        // Default-constructed, so it holds the member initialisers of VehiclePhysics, which serve
        // as the fallback for each tuned field.
        const VehiclePhysics builtIn;
        VehiclePhysics& ph = entry.physics;
        // Out of range costs only the one field: a topSpeed of 200 is logged and becomes 28. A
        // missing or non-numeric value still fails the file.
        auto tuned = [&](const char* key, NumberRule rule, float def) {
            return static_cast<float>(r.numberOrDefault(*p, physPath, key, rule, def));
        };
        ph.mass = tuned("mass", within(tr::kMass), builtIn.mass);
        ph.engineForce = tuned("engineForce", pushing(tr::kForce), builtIn.engineForce);
        ph.brakeForce = tuned("brakeForce", pushing(tr::kForce), builtIn.brakeForce);
        // The package states this range in degrees and the file gives radians, hence the scale on
        // the rule; the value itself stays in radians.
        ph.maxSteer = tuned("maxSteer", within(tr::kMaxSteerDegrees, kRadiansPerDegree), builtIn.maxSteer);
        ph.suspensionStiffness = tuned("suspensionStiffness", within(tr::kSuspensionStiffness), builtIn.suspensionStiffness);
        ph.suspensionDamping = tuned("suspensionDamping", pushing(kSpringRate), builtIn.suspensionDamping);
        ph.suspensionCompression = tuned("suspensionCompression", pushing(kSpringRate), builtIn.suspensionCompression);
        ph.restLength = tuned("restLength", within(tr::kSuspensionLength), builtIn.restLength);
        ph.wheelRadius = tuned("wheelRadius", within(tr::kWheelRadius), builtIn.wheelRadius);
        ph.wheelFriction = tuned("wheelFriction", within(tr::kWheelFriction), builtIn.wheelFriction);
        ph.halfExtents = r.vector3OrDefault(*p, physPath, "halfExtents", within(tr::kHalfExtent), builtIn.halfExtents);
        ph.nitroForce = tuned("nitroForce", within(tr::kForce), builtIn.nitroForce);
        ph.topSpeed = tuned("topSpeed", NumberRule::between(1, kTopSpeed), builtIn.topSpeed);
        // Read with the strict call, unlike the fields above: a component outside 0 to 1 refuses
        // the file.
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
                // The reader has already recorded the problem, so skipping loses nothing. Later
                // paths keep the index from the file, not the position in the catalog.
                if (!r.isObject((*list)[i], path)) continue;
                catalog.vehicles.push_back(readVehicle(r, (*list)[i], path));
            }
            // The ok() test matters because skipped elements shift the list: if element 0 were not
            // an object, front() would be a later vehicle and the error would name the wrong one.
            if (!catalog.vehicles.empty() && r.ok() && catalog.vehicles.front().price != 0)
                r.problem("vehicles[0].price", "expected 0: the first vehicle is always owned");
        }
        if (!r.ok()) return false;
        // The only place the result is filled, so a refused document, invalid JSON or an exception
        // on the way all leave it empty.
        result = std::move(catalog);
        return true;
    });
    return result;
}

std::optional<VehicleCatalog> loadVehicleCatalog(const std::filesystem::path& file, Log& log) {
    // The short name is shared by both steps, so read errors and field errors refer to the file in
    // the same way.
    std::string name = sourceName(file.string());
    std::optional<std::string> text = readDataFile(file, fileCaps::kVehicles, name, log);
    if (!text) return std::nullopt;
    return parseVehicleCatalog(*text, name, log);
}

} // namespace stuntline
