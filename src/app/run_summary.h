#pragma once
// The summary of a run, as the headless runner prints it (and the page's test hook answers):
// frames, scene, time (game seconds), gameState, analytics (every report in order), store
// (every key and value), logLines, and objects (for each path in `dump`: active flags, tag,
// layer, positions and every component's registered fields; null for a path that is not
// there).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sawline {

class Runtime;

nlohmann::json runSummary(Runtime& runtime, std::uint64_t frames,
                          const std::vector<std::string>& dump);

}  // namespace sawline
