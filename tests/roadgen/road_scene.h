#pragma once
// Tiny road scenes for the road generator and road mesh tests: one road object ("/Road") with
// the components a test names, plus any further objects.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline::test {

inline nlohmann::json roadPath(nlohmann::json fields = nlohmann::json::object()) {
    if (!fields.contains("anchors")) fields["anchors"] = {{0, 0, 0}, {0, 0, 100}};
    return component("RoadPath", std::move(fields));
}

inline nlohmann::json meshCreator(nlohmann::json fields = nlohmann::json::object()) {
    if (!fields.contains("pathCreator")) fields["pathCreator"] = "/Road#RoadPath";
    return component("RoadMeshCreator", std::move(fields));
}

// A scene whose "/Road" carries `components`; `road` adds object keys (position, rotation).
inline nlohmann::json roadScene(nlohmann::json components,
                                nlohmann::json extraObjects = nlohmann::json::array(),
                                nlohmann::json road = nlohmann::json::object()) {
    nlohmann::json o = object("Road", std::move(components));
    for (auto& [k, v] : road.items())
        o[k] = v;
    nlohmann::json objects = nlohmann::json::array({o});
    for (auto& x : extraObjects)
        objects.push_back(x);
    return {{"objects", objects}};
}

// A marker object at the root, rolled about its forward axis so levelling shows.
inline nlohmann::json marker(const std::string& name, Vec3 position = Vec3(0.0f),
                             Vec3 euler = {10.0f, 20.0f, 30.0f}) {
    nlohmann::json o = object(name);
    o["position"] = {position.x, position.y, position.z};
    o["rotation"] = {euler.x, euler.y, euler.z};
    return o;
}

inline TestWorld::Options seeded(std::uint64_t seed) {
    TestWorld::Options o;
    o.seed = seed;
    return o;
}

// The error of loading `scene`, or "" when it loads.
inline std::string loadError(const nlohmann::json& scene) {
    try {
        TestWorld world(scene);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

inline void invokeOrFail(TestWorld& world, const std::string& type, const std::string& op,
                         const std::string& path = "/Road") {
    std::string error;
    ASSERT_TRUE(world.rt().invoke(path, type, op, {}, &error)) << error;
}

inline void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace sawline::test
