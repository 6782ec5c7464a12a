/*
 * Sets values inside JSON text by replacing and inserting characters, so whatever an edit does not
 * touch keeps its spacing, key order and number spelling. Scanner finds character spans, locate
 * follows a pointer through them to the parent object, and editJsonText replaces or adds the
 * member there, laid out like its surroundings. An edit shifts the text behind it, so spans are
 * found afresh for the next one. The same edits also go into a parsed copy, and the finished text
 * is returned only if it parses to an equal value.
 */
#include "app/json_edit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sawline {

using nlohmann::json;

namespace {

// A half-open range of offsets into the scanned text: `end` is one past the last character.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// In {"a": 1} the member has `whole` from 1 to 7 and `value` from 6 to 7. Replacing uses `value`;
// adding a sibling goes at the end of `whole`.
struct Member {
    std::string key;
    Span whole;  // from the key's opening quote to the end of the value
    Span value;
};

// Just enough of a JSON reader to find where values are in a text already known to be valid.
class Scanner {
  public:
    // Keeps a view, not a copy, so the text must outlive the scanner and stay unchanged while it
    // is in use.
    explicit Scanner(std::string_view text) : t_(text) {}

    void skipSpace(std::size_t& i) const {
        while (i < t_.size() && (t_[i] == ' ' || t_[i] == '\t' || t_[i] == '\n' || t_[i] == '\r'))
            ++i;
    }

    // The value starting at or after `i`.
    Span value(std::size_t i) const {
        skipSpace(i);
        const std::size_t begin = i;
        if (i >= t_.size()) throw std::runtime_error("unexpected end of the JSON text");
        const char c = t_[i];
        if (c == '"') return {begin, stringEnd(i)};
        if (c == '{' || c == '[') {
            // Braces and square brackets share one counter, which is enough because valid JSON
            // nests them properly.
            int depth = 0;
            for (; i < t_.size(); ++i) {
                if (t_[i] == '"') {
                    // Lands on the closing quote and lets the loop's ++i step past it, so brackets
                    // inside strings are not counted.
                    i = stringEnd(i) - 1;
                } else if (t_[i] == '{' || t_[i] == '[') {
                    ++depth;
                } else if (t_[i] == '}' || t_[i] == ']') {
                    if (--depth == 0) return {begin, i + 1};
                }
            }
            throw std::runtime_error("unbalanced brackets in the JSON text");
        }
        // Numbers, true, false and null have no closing mark, so they run up to the next comma,
        // closing bracket or whitespace.
        while (i < t_.size() && t_[i] != ',' && t_[i] != '}' && t_[i] != ']' && t_[i] != ' ' &&
               t_[i] != '\n' && t_[i] != '\r' && t_[i] != '\t')
            ++i;
        return {begin, i};
    }

    // `object` must begin on its opening brace. Members come back in text order, and a repeated
    // key appears once for each time it is written.
    std::vector<Member> members(Span object) const {
        std::vector<Member> out;
        std::size_t i = object.begin + 1;
        while (true) {
            skipSpace(i);
            if (t_[i] == '}') return out;
            if (t_[i] == ',') {
                ++i;
                continue;
            }
            Member m;
            const std::size_t keyEnd = stringEnd(i);
            // Parsed as a JSON string so that escapes are resolved before the key is compared with
            // a pointer token.
            m.key = json::parse(t_.substr(i, keyEnd - i)).get<std::string>();
            m.whole.begin = i;
            i = keyEnd;
            skipSpace(i);
            ++i;  // ':'
            m.value = value(i);
            m.whole.end = m.value.end;
            i = m.value.end;
            out.push_back(std::move(m));
        }
    }

    // `array` must begin on its opening bracket. An element's place in the result is its array
    // index, which locate relies on.
    std::vector<Span> elements(Span array) const {
        std::vector<Span> out;
        std::size_t i = array.begin + 1;
        while (true) {
            skipSpace(i);
            if (t_[i] == ']') return out;
            if (t_[i] == ',') {
                ++i;
                continue;
            }
            out.push_back(value(i));
            i = out.back().end;
        }
    }

    char at(std::size_t i) const { return t_[i]; }

  private:
    std::size_t stringEnd(std::size_t i) const {
        for (++i; i < t_.size(); ++i) {
            // Steps over the escaped character, so an escaped quote does not end the string.
            if (t_[i] == '\\') {
                ++i;
            } else if (t_[i] == '"') {
                return i + 1;
            }
        }
        throw std::runtime_error("unterminated string in the JSON text");
    }

    std::string_view t_;
};

// Splits a pointer into unescaped steps: /a~1b/c gives "a/b" and "c". The result holds at least
// one token, which lets editJsonText subtract one from its size.
std::vector<std::string> tokens(std::string_view pointer) {
    std::vector<std::string> out;
    if (pointer.empty() || pointer.front() != '/')
        throw std::runtime_error("a JSON pointer starts with /");
    std::size_t i = 1;
    while (true) {
        std::size_t slash = pointer.find('/', i);
        std::string raw(pointer.substr(i, slash == std::string_view::npos ? slash : slash - i));
        std::string tok;
        // A single pass from left to right turns ~01 into ~1; unescaping ~0 first and ~1
        // afterwards would wrongly make it a slash.
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] == '~' && k + 1 < raw.size()) {
                tok += raw[k + 1] == '1' ? '/' : '~';
                ++k;
            } else {
                tok += raw[k];
            }
        }
        out.push_back(std::move(tok));
        if (slash == std::string_view::npos) return out;
        i = slash + 1;
    }
}

// The span of the value at `path` (tokens); nothing when a step is missing.
std::optional<Span> locate(const Scanner& s, Span root, const std::vector<std::string>& path,
                           std::size_t count) {
    Span at = root;
    // Only the first `count` steps are taken, so a caller gets the parent by leaving out the last
    // token.
    for (std::size_t k = 0; k < count; ++k) {
        const char c = s.at(at.begin);
        if (c == '{') {
            std::optional<Span> next;
            for (const Member& m : s.members(at))
                if (m.key == path[k]) next = m.value;
            if (!next) return std::nullopt;
            at = *next;
        } else if (c == '[') {
            std::vector<Span> items = s.elements(at);
            std::size_t index = 0;
            try {
                // stoul throws on a step with no number in it, such as "-", and that counts as a
                // missing step.
                index = std::stoul(path[k]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
            if (index >= items.size()) return std::nullopt;
            at = items[index];
        } else {
            return std::nullopt;
        }
    }
    return at;
}

// Whole numbers as integers, so that 25.0 reads 25 as a designer writes it.
json tidy(const json& v) {
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Below 1e15 a double holds whole numbers exactly and the cast fits in 64 bits: 25.0
        // becomes 25, while 2.5 and 1e20 stay floats.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return json(static_cast<std::int64_t>(d));
        return v;
    }
    if (v.is_array()) {
        json out = json::array();
        for (const json& e : v)
            out.push_back(tidy(e));
        return out;
    }
    if (v.is_object()) {
        json out = json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            out[it.key()] = tidy(*it);
        return out;
    }
    return v;
}

std::size_t lineStart(std::string_view text, std::size_t i) {
    std::size_t nl = text.rfind('\n', i == 0 ? 0 : i - 1);
    return nl == std::string_view::npos ? 0 : nl + 1;
}

std::string indentAt(std::string_view text, std::size_t i) {
    std::size_t start = lineStart(text, i);
    std::size_t end = start;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    return std::string(text.substr(start, end - start));
}

// The file's indentation step: the smallest indentation of any line.
int indentUnit(std::string_view text) {
    int unit = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t nl = text.find('\n', i);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        int n = 0;
        while (i + static_cast<std::size_t>(n) < end &&
               text[i + static_cast<std::size_t>(n)] == ' ')
            ++n;
        // Unindented lines and lines of nothing but spaces do not count. Indents of 2, 4 and 6
        // give 2; a file indented with tabs, or on one line, leaves 0 and returns 1.
        if (n > 0 && i + static_cast<std::size_t>(n) < end && (unit == 0 || n < unit)) unit = n;
        if (nl == std::string_view::npos) break;
        i = nl + 1;
    }
    return unit > 0 ? unit : 1;
}

// `value` laid out over several lines like the file, its first line at the cursor and the
// rest indented from `base`.
std::string expanded(const json& value, int unit, const std::string& base) {
    if (!value.is_array() && !value.is_object()) return value.dump();
    // dump() escapes newlines inside strings, so those seen below are layout only. With a unit of
    // 2 and a base of two spaces, the elements of [1, 2] get four spaces and the closing bracket
    // two.
    std::string text = value.dump(unit);
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += base;
    }
    return out;
}

}  // namespace

// Puts everything on one line with a space after each comma and colon: {"a":[1.0,2.5]} becomes
// {"a": [1, 2.5]}. The recursion tidies nested values again, which changes nothing the second
// time.
std::string compactJson(const json& value) {
    const json v = tidy(value);
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i)
            out += (i ? ", " : "") + compactJson(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out += (first ? "" : ", ") + json(it.key()).dump() + ": " + compactJson(*it);
            first = false;
        }
        return out + "}";
    }
    return v.dump();
}

std::string editJsonText(std::string_view original, const std::vector<JsonEdit>& edits) {
    // Throws on malformed input before any scanning, which Scanner depends on, as it checks little
    // itself.
    json expected = json::parse(original);
    std::string text(original);
    const int unit = indentUnit(original);
    for (const JsonEdit& edit : edits) {
        const std::vector<std::string> path = tokens(edit.pointer);
        const json value = tidy(edit.value);
        // Built anew for each edit because the previous one changed `text`. Its spans are used
        // only until the replace or insert below.
        Scanner s(text);
        const Span root = s.value(0);
        std::optional<Span> parent = locate(s, root, path, path.size() - 1);
        // Missing parents are not created, and the direct parent cannot be an array, though a path
        // may pass through one: /items/2/speed can be set, /items/2 cannot.
        if (!parent || s.at(parent->begin) != '{')
            throw std::runtime_error("no object at " + edit.pointer + " to set a value in");
        const std::vector<Member> members = s.members(*parent);
        const std::string& key = path.back();
        const std::string_view parentText(text.data() + parent->begin, parent->end - parent->begin);
        const bool multiline = parentText.find('\n') != std::string_view::npos;
        auto found = std::find_if(members.begin(), members.end(),
                                  [&](const Member& m) { return m.key == key; });
        if (found != members.end()) {
            const std::string_view old(text.data() + found->value.begin,
                                       found->value.end - found->value.begin);
            // The new value takes the shape of the old one: spread over lines if the old one was,
            // otherwise compact. Indentation comes from the line on which the key starts.
            const std::string replacement =
                old.find('\n') != std::string_view::npos
                    ? expanded(value, unit, indentAt(text, found->whole.begin))
                    : compactJson(value);
            text.replace(found->value.begin, found->value.end - found->value.begin, replacement);
        } else if (members.empty()) {
            // An empty object has no sibling to copy a layout from, so the member goes in
            // compactly right after the brace: {} becomes {"a": 1}.
            text.insert(parent->begin + 1, json(key).dump() + ": " + compactJson(value));
        } else {
            const Member& last = members.back();
            std::string insert;
            if (multiline) {
                // The last member's line sets the indent, so the new key lines up with its
                // siblings.
                const std::string indent = indentAt(text, last.whole.begin);
                insert = ",\n" + indent + json(key).dump() + ": " + expanded(value, unit, indent);
            } else {
                insert = ", " + json(key).dump() + ": " + compactJson(value);
            }
            // Inserted directly after the last value and before the whitespace leading to the
            // closing brace, so the brace keeps its place and no trailing comma appears.
            text.insert(last.whole.end, insert);
        }
        // Repeats the edit through the library's own pointer code, independently of Scanner, so a
        // misplaced span shows up as a difference at the end.
        expected[json::json_pointer(edit.pointer)] = value;
    }
    // With exceptions turned off, a parse failure gives a discarded value, so broken text and
    // wrong content end in the same error.
    json result = json::parse(text, nullptr, false);
    if (result.is_discarded() || result != expected)
        throw std::runtime_error(
            "the edited text would not read back as intended; nothing written");
    return text;
}

}  // namespace sawline
