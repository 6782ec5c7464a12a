#pragma once
// A small stack-runner scene for tests: the runner "/Track/Runner" with its Stack and the
// character "/Track/Runner/Player", loose items "/Items/Item<i>" tagged "cube" and finish spots
// "/Spots/Spot<i>". Contacts are fed to the Stack directly, so no physics placement is needed.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/store.h"
#include "stack/stack.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline::test {

constexpr float kFrame = 1.0f / 60.0f;

struct StackScene {
    nlohmann::json stack = {{"followValue", 1.5}, {"player", "/Track/Runner/Player"}};
    int items = 6;
    int spots = 6;
    // Components of every item (none: contacts come from the test, not from physics).
    nlohmann::json itemComponents = nlohmann::json::array();
    nlohmann::json extraObjects = nlohmann::json::array();

    nlohmann::json build() const {
        using nlohmann::json;
        json s = stack;
        if (spots > 0 && !s.contains("finishPositions")) {
            json list = json::array();
            for (int i = 0; i < spots; ++i)
                list.push_back("/Spots/Spot" + std::to_string(i));
            s["finishPositions"] = list;
        }
        json player = object("Player");
        player["position"] = {0, 0.5, 1};
        json runner = object("Runner", json::array({component("Stack", s)}), json::array({player}));
        runner["position"] = {0, 0.5, 0};
        json itemList = json::array();
        for (int i = 0; i < items; ++i) {
            json item = object("Item" + std::to_string(i), itemComponents);
            item["tag"] = "cube";
            item["position"] = {i, 0.3, 20 + i};
            itemList.push_back(item);
        }
        json spotList = json::array();
        for (int i = 0; i < spots; ++i) {
            json spot = object("Spot" + std::to_string(i));
            spot["position"] = {i, 0, -40 - 2 * i};
            spotList.push_back(spot);
        }
        json objects = json::array({object("Track", json::array(), json::array({runner})),
                                    object("Items", json::array(), itemList),
                                    object("Spots", json::array(), spotList)});
        for (const auto& o : extraObjects)
            objects.push_back(o);
        return {{"objects", objects}};
    }
};

struct StackWorld {
    std::unique_ptr<TestWorld> world;
    Stack* stack = nullptr;

    explicit StackWorld(const StackScene& scene = {}) {
        world = std::make_unique<TestWorld>(scene.build());
        stack = world->get<Stack>("/Track/Runner");
        for (int i = 0; i < scene.items; ++i)
            items_.push_back(world->find("/Items/Item" + std::to_string(i)));
    }
    Object& runner() { return *world->find("/Track/Runner"); }
    Object& player() { return *world->find("/Track/Runner/Player"); }
    // An item by its index in the scene, wherever it has gone since.
    Object& item(int i) { return *items_.at(static_cast<std::size_t>(i)); }
    Object& spot(int i) { return *world->find("/Spots/Spot" + std::to_string(i)); }
    // Collects items first..last (inclusive) as contacts would.
    void collect(int first, int last) {
        for (int i = first; i <= last; ++i)
            stack->onContactEnter(item(i));
    }
    void frames(int n) { world->frames(n); }

  private:
    std::vector<Object*> items_;
};

}  // namespace sawline::test
