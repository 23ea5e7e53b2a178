// The vehicle file: the shipped one loads and its physics agree with the bars the player reads;
// broken ones name the file and the field.

#include "course_test_support.h"

#include "gameplay/course/drive_estimate.h"
#include "gameplay/course/vehicle_catalog.h"
#include "platform/json/json.h"

#include <functional>
#include <set>

namespace stuntline {
namespace {

using testing::CapturedLog;
using testing::dataDir;
using testing::ScratchFolder;

// Warnings count as failures here, since the captured log gathers each line whose level is not
// Info, so the shipped file has to load without a single complaint.
TEST(VehicleCatalog, ShippedFileLoadsWithRisingPricesAndDistinctCars) {
    CapturedLog captured;
    auto catalog = loadVehicleCatalog(dataDir() / "vehicles.json", captured.log);
    ASSERT_TRUE(catalog) << captured.all();
    EXPECT_EQ(captured.all(), "");
    const auto& v = catalog->vehicles;
    // A fatal check, because the next line reads v[0] and would index an empty list if the test
    // went on.
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[0].price, 0) << "vehicle 0 is always owned";
    std::set<std::string> names;
    std::set<std::tuple<float, float, float>> stats;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The first car has no predecessor to compare with. The comparison is strict, so two cars
        // at the same price fail, and together with the zero price above only vehicle 0 can be
        // free.
        if (i > 0) {
            EXPECT_GT(v[i].price, v[i - 1].price) << v[i].name;
        }
        names.insert(v[i].name);
        // The three bars form one key: cars may share one or two of them, but a full match
        // collapses in the set and leaves it smaller than the list.
        stats.insert({v[i].stats.race, v[i].stats.brake, v[i].stats.handling});
        EXPECT_GE(v[i].wreck.pieces, 1);
    }
    EXPECT_EQ(names.size(), v.size());
    EXPECT_EQ(stats.size(), v.size()) << "no two cars read the same on the vehicle screen";
}

// Compares the cars in both orders, so testing only "less than" covers each pair. Equal bars
// demand nothing of the physics, and a car paired with itself checks nothing.
TEST(VehicleCatalog, PhysicsAgreeWithTheStatBars) {
    CapturedLog captured;
    auto catalog = loadVehicleCatalog(dataDir() / "vehicles.json", captured.log);
    ASSERT_TRUE(catalog) << captured.all();
    const auto& v = catalog->vehicles;
    for (const VehicleEntry& a : v)
        for (const VehicleEntry& b : v) {
            if (a.stats.race < b.stats.race) {
                EXPECT_LT(a.physics.topSpeed, b.physics.topSpeed) << a.name << " vs " << b.name;
                // Acceleration is force over mass, so force alone would mislead: 3600 on 1200
                // gives 3.0, while 4500 on 1800 gives only 2.5 despite the stronger engine.
                EXPECT_LT(a.physics.engineForce / a.physics.mass, b.physics.engineForce / b.physics.mass) << a.name << " vs " << b.name;
            }
            if (a.stats.brake < b.stats.brake) {
                EXPECT_LT(a.physics.brakeForce / a.physics.mass, b.physics.brakeForce / b.physics.mass) << a.name << " vs " << b.name;
            }
            if (a.stats.handling < b.stats.handling) {
                EXPECT_LT(a.physics.wheelFriction, b.physics.wheelFriction) << a.name << " vs " << b.name;
                // Steering may tie where friction may not: a better handling bar must mean more
                // grip, but two cars can share one steering limit.
                EXPECT_LE(a.physics.maxSteer, b.physics.maxSteer) << a.name << " vs " << b.name;
            }
        }
    // The level time limits assume a plain driver no quicker than the free car.
    ReferenceDriver plain;
    // The free car must match the reference driver in both top speed and acceleration. If it is
    // tuned below either, time limits based on that driver could ask more than the car can do.
    EXPECT_GE(v[0].physics.topSpeed, plain.topSpeed);
    EXPECT_LE(v[0].physics.topSpeed, 30.0f);
    EXPECT_GE(v[0].physics.engineForce / v[0].physics.mass, plain.acceleration);
}

// The smallest document the tests start from, built anew on each call so a case can alter its copy
// freely. It holds one car, which has to cost 0 because the first car must be free. Keep it
// loading without complaint, or the cases below stop isolating their own change.
Json validCatalog() {
    return Json::parse(R"({"vehicles": [{
        "name": "A", "price": 0, "stats": {"race": 0.3, "brake": 0.3, "handling": 0.3},
        "physics": {"mass": 1200, "engineForce": 3600, "brakeForce": 8000, "maxSteer": 0.5,
                    "suspensionStiffness": 20, "suspensionDamping": 2.3, "suspensionCompression": 4.4,
                    "restLength": 0.35, "wheelRadius": 0.4, "wheelFriction": 2.0,
                    "halfExtents": [0.9, 0.45, 2.0], "nitroForce": 3000, "topSpeed": 28, "color": [1, 0, 0]},
        "wreck": {"color": [0.2, 0.2, 0.2], "pieces": 6, "pieceSize": 0.5}}]})");
}

// Each case makes one change to a valid document, writes it to disk and expects both no catalog
// and a line that starts with the file and the field.
TEST(VehicleCatalog, BrokenFilesNameTheFileAndTheField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        const char* field;
    };
    // The field is the path expected in the log, with list positions counted from 0. The last case
    // appends after the valid car, so the complaint must point at vehicles[1]. The misspelt field
    // is an extra key beside a complete set of stats, so unknown keys are refused too.
    const Case cases[] = {
        {"no vehicles", [](Json& d) { d.erase("vehicles"); }, "vehicles"},
        {"empty list", [](Json& d) { d["vehicles"] = Json::array(); }, "vehicles"},
        {"no name", [](Json& d) { d["vehicles"][0].erase("name"); }, "vehicles[0].name"},
        {"negative price", [](Json& d) { d["vehicles"][0]["price"] = -10; }, "vehicles[0].price"},
        {"first car not free", [](Json& d) { d["vehicles"][0]["price"] = 100; }, "vehicles[0].price"},
        {"stat above one", [](Json& d) { d["vehicles"][0]["stats"]["race"] = 1.5; }, "vehicles[0].stats.race"},
        {"mass as text", [](Json& d) { d["vehicles"][0]["physics"]["mass"] = "heavy"; }, "vehicles[0].physics.mass"},
        {"no engine", [](Json& d) { d["vehicles"][0]["physics"].erase("engineForce"); }, "vehicles[0].physics.engineForce"},
        {"flat chassis", [](Json& d) { d["vehicles"][0]["physics"]["halfExtents"] = Json::array({1, 2}); }, "vehicles[0].physics.halfExtents"},
        {"colour out of range", [](Json& d) { d["vehicles"][0]["physics"]["color"][2] = 3; }, "vehicles[0].physics.color[2]"},
        {"no wreck pieces", [](Json& d) { d["vehicles"][0]["wreck"]["pieces"] = 0; }, "vehicles[0].wreck.pieces"},
        {"physics not an object", [](Json& d) { d["vehicles"][0]["physics"] = Json::array(); }, "vehicles[0].physics"},
        {"misspelt field", [](Json& d) { d["vehicles"][0]["stats"]["speed"] = 1; }, "vehicles[0].stats.speed"},
        {"vehicle not an object", [](Json& d) { d["vehicles"].push_back("fast"); }, "vehicles[1]"},
    };
    ScratchFolder folder("vehicles");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json doc = validCatalog();
        c.change(doc);
        // The same path is overwritten for each case. The "data" folder matters: the file lies
        // deep in the temporary folder, yet the expected lines name it from "data/" on.
        auto file = folder.write("data/vehicles.json", doc.dump());
        // A new log for each case, so a line left by an earlier one cannot satisfy this check.
        CapturedLog captured;
        EXPECT_FALSE(loadVehicleCatalog(file, captured.log).has_value());
        // Only the start of the line is compared, which leaves the wording after the field free to
        // change.
        std::string prefix = std::string("data/vehicles.json: ") + c.field;
        EXPECT_TRUE(captured.hasErrorStartingWith(prefix)) << "wanted \"" << prefix << "\", got:\n" << captured.all();
    }
    // The first two texts are not JSON at all, and the third parses but has a list at its root. No
    // field can be expected, so only the file name is checked.
    for (const char* text : {"", "vehicles", "[{\"name\": 1}]"}) {
        SCOPED_TRACE(text);
        auto file = folder.write("data/vehicles.json", text);
        CapturedLog captured;
        EXPECT_FALSE(loadVehicleCatalog(file, captured.log).has_value());
        EXPECT_TRUE(captured.hasErrorStartingWith("data/vehicles.json: ")) << captured.all();
    }
    // The control: the unchanged document loads from the same path with an empty log, so the
    // refusals above come from the changes made.
    CapturedLog valid;
    EXPECT_TRUE(loadVehicleCatalog(folder.write("data/vehicles.json", validCatalog().dump()), valid.log));
    EXPECT_EQ(valid.all(), "");
}

// A physics value outside its range would fling the car or never settle: the line names the
// field and the car drives on the built-in value instead, the rest of the file kept.
TEST(VehicleCatalog, PhysicsOutOfRangeNameTheFieldAndUseTheBuiltInValue) {
    // Expected values are read from a default-constructed object, so changing a default needs no
    // edit here.
    const VehiclePhysics builtIn;
    struct Case {
        const char* field;
        Json value;
        std::function<float(const VehiclePhysics&)> read;
        float expected;
    };
    // 1e39 and 1e300 exceed the largest float, about 3.4e38, while 1e38 still fits and must be
    // refused by the range itself. The suspensionStiffness case shows that zero is out of range
    // there.
    const Case cases[] = {
        {"engineForce", 1e38, [](const VehiclePhysics& p) { return p.engineForce; }, builtIn.engineForce},
        {"suspensionDamping", 1e39, [](const VehiclePhysics& p) { return p.suspensionDamping; }, builtIn.suspensionDamping},
        {"wheelFriction", 1e39, [](const VehiclePhysics& p) { return p.wheelFriction; }, builtIn.wheelFriction},
        {"brakeForce", -5, [](const VehiclePhysics& p) { return p.brakeForce; }, builtIn.brakeForce},
        {"mass", 1e6, [](const VehiclePhysics& p) { return p.mass; }, builtIn.mass},
        {"maxSteer", 3.0, [](const VehiclePhysics& p) { return p.maxSteer; }, builtIn.maxSteer},
        {"topSpeed", 1e300, [](const VehiclePhysics& p) { return p.topSpeed; }, builtIn.topSpeed},
        {"nitroForce", 1e9, [](const VehiclePhysics& p) { return p.nitroForce; }, builtIn.nitroForce},
        {"suspensionStiffness", 0, [](const VehiclePhysics& p) { return p.suspensionStiffness; }, builtIn.suspensionStiffness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Json doc = validCatalog();
        doc["vehicles"][0]["physics"][c.field] = c.value;
        CapturedLog captured;
        // Parses from memory; the second argument supplies the file name that the log lines begin
        // with.
        auto catalog = parseVehicleCatalog(doc.dump(), "data/vehicles.json", captured.log);
        // Unlike a missing or mistyped field, an out-of-range number still yields a catalog.
        ASSERT_TRUE(catalog) << captured.all();
        EXPECT_FLOAT_EQ(c.read(catalog->vehicles[0].physics), c.expected);
        // One bad value must give exactly one line, so the fallback raises no further complaints.
        ASSERT_EQ(captured.errors().size(), 1u) << captured.all();
        std::string prefix = std::string("data/vehicles.json: vehicles[0].physics.") + c.field + ": expected";
        EXPECT_TRUE(captured.hasErrorStartingWith(prefix)) << captured.all();
        EXPECT_NE(captured.all().find("using the built-in"), std::string::npos) << captured.all();
    }
    Json doc = validCatalog();
    // Only the middle component is bad, but the whole vector is expected to fall back, so 0.9 and
    // 2.0 from the document are not kept. The line still names the single component.
    doc["vehicles"][0]["physics"]["halfExtents"][1] = 1e39;
    CapturedLog captured;
    auto catalog = parseVehicleCatalog(doc.dump(), "data/vehicles.json", captured.log);
    ASSERT_TRUE(catalog) << captured.all();
    EXPECT_EQ(catalog->vehicles[0].physics.halfExtents, builtIn.halfExtents);
    EXPECT_TRUE(captured.hasErrorStartingWith("data/vehicles.json: vehicles[0].physics.halfExtents[1]: expected"))
        << captured.all();
}

// The ranges are stated inclusive ("from 0.1 to 3"), so a value at either edge is taken as
// written, though the package keeps its ranges in single precision.
TEST(VehicleCatalog, PhysicsAtTheEdgesOfTheirRangesAreTaken) {
    // The value is a double, as written in the file, to exercise the comparison with
    // single-precision limits.
    struct Case {
        const char* field;
        double value;
        std::function<float(const VehiclePhysics&)> read;
    };
    // As a float, 0.1 is about 0.1000000015, slightly above the double 0.1, so a plain comparison
    // would refuse a value written exactly at the lower edge. 0.05 rounds upward in the same way.
    // The maxSteer edge is 60 degrees in radians, about 1.0472.
    const Case cases[] = {
        {"wheelRadius", 0.1, [](const VehiclePhysics& p) { return p.wheelRadius; }},
        {"wheelRadius", 3.0, [](const VehiclePhysics& p) { return p.wheelRadius; }},
        {"wheelFriction", 0.05, [](const VehiclePhysics& p) { return p.wheelFriction; }},
        {"wheelFriction", 10.0, [](const VehiclePhysics& p) { return p.wheelFriction; }},
        {"restLength", 0.01, [](const VehiclePhysics& p) { return p.restLength; }},
        {"mass", 50.0, [](const VehiclePhysics& p) { return p.mass; }},
        {"maxSteer", 60.0 * 3.14159265358979 / 180.0, [](const VehiclePhysics& p) { return p.maxSteer; }},
        {"halfExtents", 0.1, [](const VehiclePhysics& p) { return p.halfExtents.y; }},
        {"halfExtents", 10.0, [](const VehiclePhysics& p) { return p.halfExtents.y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        Json doc = validCatalog();
        // halfExtents is a list, so the number goes into its middle element, which the case reads
        // back as y. Assigning it to the key would replace the list with a number.
        if (std::string_view(c.field) == "halfExtents")
            doc["vehicles"][0]["physics"]["halfExtents"][1] = c.value;
        else
            doc["vehicles"][0]["physics"][c.field] = c.value;
        CapturedLog captured;
        auto catalog = parseVehicleCatalog(doc.dump(), "data/vehicles.json", captured.log);
        ASSERT_TRUE(catalog) << captured.all();
        EXPECT_EQ(captured.all(), "");
        // The expected double is narrowed to float first, since that is the precision the physics
        // are read in.
        EXPECT_FLOAT_EQ(c.read(catalog->vehicles[0].physics), float(c.value));
    }
    // Just past an edge is still refused.
    Json doc = validCatalog();
    // This misses the edge by 0.0001, far more than float rounding near 0.1, so any allowance made
    // for the edges must not let it through.
    doc["vehicles"][0]["physics"]["wheelRadius"] = 0.0999;
    CapturedLog captured;
    ASSERT_TRUE(parseVehicleCatalog(doc.dump(), "data/vehicles.json", captured.log));
    // The limits must print as short decimals, 0.1 and 3, not as the widened float 0.1000000015.
    EXPECT_TRUE(captured.hasErrorStartingWith(
        "data/vehicles.json: vehicles[0].physics.wheelRadius: expected a number from 0.1 to 3, got 0.0999"))
        << captured.all();
}

} // namespace
} // namespace stuntline
