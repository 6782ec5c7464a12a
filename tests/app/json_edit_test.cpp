// Editing a JSON file in place: only the changed values move, in the style of their
// neighbours.

#include "app/json_edit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sawline {
namespace {

using nlohmann::json;

TEST(JsonEdit, ChangesOnlyTheValuesNamedInTheirNeighboursStyle) {
    // The double space before "c" and the trailing zero of 3.50 are deliberate: parsing and
    // writing the whole document again would lose both. They survive only if untouched text is
    // copied as it stands.
    const std::string compact = "{\"a\": {\"b\": [1, 2], \"name\": \"x\"},  \"c\": 3.50}\n";
    const std::string expanded = "{\n  \"a\": {\n    \"b\": [\n      1,\n      2\n    ]\n  }\n}\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<JsonEdit> edits;
        std::string expected;
    };
    const Case cases[] = {
        {"an inline value stays inline; whole numbers lose their .0",
         compact,
         {{"/a/b", json::array({json::array({0.5, 1.0}), json::array({2.0, 25.0})})}},
         "{\"a\": {\"b\": [[0.5, 1], [2, 25]], \"name\": \"x\"},  \"c\": 3.50}\n"},
        {"a new member joins an inline object at its end",
         compact,
         {{"/a/flag", true}, {"/a/name", "y"}},
         "{\"a\": {\"b\": [1, 2], \"name\": \"y\", \"flag\": true},  \"c\": 3.50}\n"},
        {"an expanded value is laid out like the file",
         expanded,
         {{"/a/b", json::array({json::array({0, 1})})}},
         "{\n  \"a\": {\n    \"b\": [\n      [\n        0,\n        1\n      ]\n    ]\n  }\n}\n"},
        {"a new member of an expanded object takes its own line",
         expanded,
         {{"/a/width", 3}},
         "{\n  \"a\": {\n    \"b\": [\n      1,\n      2\n    ],\n    \"width\": 3\n  }\n}\n"},
        {"a member of an array element",
         "[{\"k\": 1}, {\"k\": 2}]",
         {{"/1/k", 5}},
         "[{\"k\": 1}, {\"k\": 5}]"},
    };
    // The comparison covers the whole text, so a stray change outside the edited value fails as
    // well. In the flag case one edit adds a member and the other replaces "x", both in a single
    // call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(editJsonText(c.text, c.edits), c.expected);
    }
}

TEST(JsonEdit, APointerOutsideTheDocumentIsAnError) {
    // In order: the parent is missing, the parent is a number, the path runs through a number
    // inside an array, and the leading slash is absent. A missing last member under an existing
    // object is no error; it is added.
    for (const char* pointer : {"/missing/b", "/c/b", "/a/b/0/x", "a/b"}) {
        SCOPED_TRACE(pointer);
        EXPECT_THROW(editJsonText("{\"a\": {\"b\": [1]}, \"c\": 2}", {{pointer, 1}}),
                     std::runtime_error);
    }
}

}  // namespace
}  // namespace sawline
