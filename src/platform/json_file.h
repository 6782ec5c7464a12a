#pragma once
// Reading a content file as JSON, with syntax errors located by line and column.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace sawline {

// Throws LoadError "DISPLAY: cannot read the file" or "DISPLAY:LINE:COL: malformed JSON: ...".
// A top-level "$schema" string (the schema an editor checks the file against) is dropped.
nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& display);

}  // namespace sawline
