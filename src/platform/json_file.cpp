/*
 * Loads a whole file into memory and parses it, turning the parser's byte offset into a line and
 * column by walking the text.
 */
#include "platform/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/codec.h"

namespace sawline {

nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& display) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(display + ": cannot read the file");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t line = 1, col = 1;
        // The parser counts bytes from 1, so byte - 1 characters precede the error. An error at
        // byte 4 of "{\n x" walks three characters and reports 2:2.
        std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        // Cuts the library's own prefix, which ends at the first ": ".
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        throw LoadError(display + ":" + std::to_string(line) + ":" + std::to_string(col) +
                        ": malformed JSON: " + what);
    }
    // Readers that reject unknown keys, as the material loader does, would otherwise fail on this
    // one.
    if (auto it = doc.find("$schema"); doc.is_object() && it != doc.end()) {
        if (!it->is_string()) throw LoadError(display + ": /$schema: expected a string");
        doc.erase(it);
    }
    return doc;
}

}  // namespace sawline
