#pragma once
// The run scene with a medium-state station ahead of the runner: the bundled station template
// (with its conveyor and pipe end), a camera, the reward-text pool, and a spare breakable
// block far down the road whose cubes tests hand out as knocked-off pieces.

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_scene.h"

namespace sawline::test {

struct StationScene {
    RunScene run;
    float stationZ = 100.0f;
    int rewardTexts = 3;
    nlohmann::json extraObjects = nlohmann::json::array();

    // Lane cubes (6), stored cubes (8) and shots (10) keep out of each other's way, the runner's
    // (9) and the saws' (11); gate pieces are 12.
    static nlohmann::json ignoredLayers() {
        return {{9, 11}, {9, 12}, {11, 12}, {11, 11}, {12, 12}, {6, 6},  {6, 8},
                {6, 9},  {6, 10}, {6, 11},  {6, 12},  {8, 8},   {8, 9},  {8, 10},
                {8, 11}, {8, 12}, {9, 10},  {10, 10}, {10, 11}, {10, 12}};
    }

    nlohmann::json build() const {
        using nlohmann::json;
        RunScene r = run;
        r.gameController["camera"] = "/Camera#Camera";
        r.gameController["vacuumParent"] = "/Carrier/Runner/Character";
        r.gameController["tryHardertText"] = "/Station/TryHarder";
        r.playerController["normalCam"] = "/NormalCam";
        r.playerController["mediumStateCam"] = "/MediumStateCam";
        json camera = object("Camera", json::array({component("Camera", {{"isMain", true}})}));
        camera["position"] = {0, 9, stationZ - 11};
        camera["rotation"] = {30, 0, 0};
        json mediumCam = object("MediumStateCam");
        mediumCam["active"] = false;
        json station = {{"instance", "templates/medium_station.json"},
                        {"name", "Station"},
                        {"position", {0, 0, stationZ}}};
        json supply = {{"instance", "templates/breakable_block.json"},
                       {"name", "Supply"},
                       {"position", {0, 0, 300}}};
        for (const json& o : {camera, object("NormalCam"), mediumCam, station, supply})
            r.extraObjects.push_back(o);
        for (const json& o : extraObjects)
            r.extraObjects.push_back(o);
        json scene = r.build();
        json pool =
            object("Rewards",
                   json::array({component("RectTransform"),
                                component("Click", {{"objectToPool", "templates/reward_text.json"},
                                                    {"amountToPool", rewardTexts},
                                                    {"clickParent", "/UI/Rewards"}})}));
        for (json& o : scene["objects"]) {
            if (o["name"] == "UI") o["children"].push_back(pool);
        }
        scene["physics"]["ignore"] = ignoredLayers();
        return scene;
    }
};

}  // namespace sawline::test
