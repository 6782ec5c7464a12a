#pragma once
// Changing a few values of a JSON file in place, so that a tool's write leaves the rest of the
// file byte for byte as the designer formatted it: values are found by JSON pointer in the
// text, replaced or added in the style of their neighbours (on one line when they stood on one
// line, indented like the file otherwise), and the result is checked to parse to exactly the
// intended document.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sawline {

struct JsonEdit {
    std::string pointer;  // of an object member: "/objects/1/components/0/anchors"
    nlohmann::json value;
};

// The text of `value` as a designer would write it: numbers in their shortest form, arrays and
// objects on one line ("[[0, 0, 0], [0, 0, 25]]").
std::string compactJson(const nlohmann::json& value);

// Applies the edits to `text` (which must hold valid JSON) and returns the new text; throws
// std::runtime_error with one line when a pointer does not name a member of an object in the
// text or the result would not be the document intended.
std::string editJsonText(std::string_view text, const std::vector<JsonEdit>& edits);

}  // namespace sawline
