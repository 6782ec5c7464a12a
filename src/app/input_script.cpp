/*
 * Turns JSON Lines text into a list of checked frames, then plays that list into the input state
 * as the run's clock advances. Parsing is strict and done up front: a bad line throws ScriptError
 * before a single frame is played, so sample() can rely on the order and types of what it reads.
 * Playback keeps a cursor, next_, that only moves forward, so one script object serves one run
 * from its start. Errors during playback are not thrown but stored in error_, which the caller has
 * to read after sampling.
 */
#include "app/input_script.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/runtime.h"

namespace sawline {

using nlohmann::json;

namespace {

// The message has the form name:line: what. Being [[noreturn]], it lets functions such as phaseOf
// end in a call to it without returning a value.
[[noreturn]] void bad(const std::string& name, std::size_t line, const std::string& what) {
    throw ScriptError(name + ":" + std::to_string(line) + ": " + what);
}

// Accepts whole and fractional JSON numbers alike and narrows them to float; `key` serves the
// message only.
float number(const json& v, const std::string& name, std::size_t line, const char* key) {
    if (!v.is_number()) bad(name, line, std::string("\"") + key + "\" must be a number");
    return v.get<float>();
}

TouchPhase phaseOf(const json& v, const std::string& name, std::size_t line) {
    static const std::pair<const char*, TouchPhase> phases[] = {
        {"began", TouchPhase::began},
        {"moved", TouchPhase::moved},
        {"stationary", TouchPhase::stationary},
        {"ended", TouchPhase::ended},
        {"cancelled", TouchPhase::cancelled}};
    // A value that is not a string skips the lookup and ends in the same error as an unknown
    // label. Labels match exactly, case included.
    if (v.is_string()) {
        for (const auto& [label, phase] : phases) {
            if (v.get<std::string>() == label) return phase;
        }
    }
    bad(name, line, "touch \"phase\" must be one of began, moved, stationary, ended, cancelled");
}

// Rejects a misspelled key instead of ignoring it; without this, "mousex" would parse and move
// nothing. A key added to the format must also be added to the list passed here.
void onlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& name,
              std::size_t line, const char* what) {
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : keys)
            known = known || k == key;
        if (!known) bad(name, line, "unknown key \"" + k + "\" in " + what);
    }
}

}  // namespace

InputScript InputScript::fromFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ScriptError(file.string() + ": cannot read the input script");
    std::stringstream ss;
    ss << in.rdbuf();
    return fromText(ss.str(), file.string());
}

InputScript InputScript::fromText(const std::string& text, const std::string& name) {
    InputScript script;
    script.name_ = name;
    std::istringstream in(text);
    std::string lineText;
    std::size_t line = 0;
    std::uint64_t lastFrame = 0;
    while (std::getline(in, lineText)) {
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // an editor.
        ++line;
        if (lineText.find_first_not_of(" \t\r") == std::string::npos) continue;
        json j;
        try {
            j = json::parse(lineText);
        } catch (const json::parse_error& e) {
            bad(name, line, std::string("malformed JSON: ") + e.what());
        }
        if (!j.is_object()) bad(name, line, "each line must be a JSON object");
        onlyKeys(j, {"frame", "touches", "held", "mouseX", "mouseY", "invoke", "click"}, name, line,
                 "a script line");
        ScriptFrame f;
        f.line = line;
        // The parser stores non-negative whole numbers as unsigned, so this test turns away -1,
        // 1.5 and "1"; zero needs its own check.
        if (!j.contains("frame") || !j["frame"].is_number_unsigned() ||
            j["frame"].get<std::uint64_t>() == 0)
            bad(name, line, "\"frame\" must be a frame number from 1");
        f.frame = j["frame"].get<std::uint64_t>();
        // An equal number passes, so several lines may describe one frame: after a 5, another 5 is
        // accepted and a 4 is an error. sample() needs this order to stop at the first line that
        // lies ahead.
        if (f.frame < lastFrame)
            bad(name, line,
                "frame " + std::to_string(f.frame) + " comes after frame " +
                    std::to_string(lastFrame) + "; lines must be in frame order");
        lastFrame = f.frame;
        if (j.contains("touches")) {
            if (!j["touches"].is_array()) bad(name, line, "\"touches\" must be an array");
            for (const json& t : j["touches"]) {
                if (!t.is_object()) bad(name, line, "each touch must be an object");
                onlyKeys(t, {"id", "phase", "x", "y"}, name, line, "a touch");
                ScriptTouch st;
                // Without an id the touch keeps the default of 0, enough for a script with a
                // single finger.
                if (t.contains("id")) {
                    if (!t["id"].is_number_integer())
                        bad(name, line, "touch \"id\" must be an integer");
                    st.id = t["id"].get<int>();
                }
                if (!t.contains("phase")) bad(name, line, "a touch needs a \"phase\"");
                st.phase = phaseOf(t["phase"], name, line);
                if (!t.contains("x") || !t.contains("y"))
                    bad(name, line, "a touch needs \"x\" and \"y\"");
                st.position = {number(t["x"], name, line, "x"), number(t["y"], name, line, "y")};
                f.touches.push_back(st);
            }
        }
        if (j.contains("held")) {
            if (!j["held"].is_boolean()) bad(name, line, "\"held\" must be true or false");
            f.held = j["held"].get<bool>();
        }
        if (j.contains("mouseX")) f.mouseX = number(j["mouseX"], name, line, "mouseX");
        if (j.contains("mouseY")) f.mouseY = number(j["mouseY"], name, line, "mouseY");
        if (j.contains("invoke")) {
            const json& list = j["invoke"];
            if (!list.is_array()) bad(name, line, "\"invoke\" must be an array");
            for (const json& inv : list) {
                if (!inv.is_object()) bad(name, line, "each invocation must be an object");
                onlyKeys(inv, {"object", "component", "op", "args"}, name, line, "an invocation");
                ScriptInvoke si;
                // All three are checked before they are read, so the get calls below cannot fail
                // on a missing key or a wrong type.
                for (const char* key : {"object", "component", "op"}) {
                    if (!inv.contains(key) || !inv[key].is_string())
                        bad(name, line,
                            std::string("an invocation needs a \"") + key + "\" string");
                }
                si.object = inv["object"].get<std::string>();
                si.component = inv["component"].get<std::string>();
                si.op = inv["op"].get<std::string>();
                if (inv.contains("args")) {
                    if (!inv["args"].is_array())
                        bad(name, line, "\"args\" must be an array of numbers");
                    for (const json& a : inv["args"])
                        si.args.push_back(number(a, name, line, "args"));
                }
                f.invokes.push_back(std::move(si));
            }
        }
        // A single path and an array of paths end up in the same list, so sample() has one case to
        // handle. An empty array is valid and clicks nothing.
        if (j.contains("click")) {
            const json& c = j["click"];
            if (c.is_string()) {
                f.clicks.push_back(c.get<std::string>());
            } else if (c.is_array()) {
                for (const json& e : c) {
                    if (!e.is_string()) bad(name, line, "\"click\" entries must be object paths");
                    f.clicks.push_back(e.get<std::string>());
                }
            } else {
                bad(name, line, "\"click\" must be an object path or an array of them");
            }
        }
        script.frames_.push_back(std::move(f));
    }
    return script;
}

// Applies the lines whose frame equals the clock's count and leaves later ones for later calls.
// With lines for frames 3, 3 and 5, the call at 3 applies two lines, the call at 4 none and the
// call at 5 the last.
void InputScript::sample(Input& input, Runtime& runtime) {
    std::uint64_t frame = runtime.clock().frameCount();
    while (next_ < frames_.size() && frames_[next_].frame <= frame) {
        const ScriptFrame& f = frames_[next_++];
        // A line whose frame has already gone by is consumed without effect, so old input is not
        // replayed late.
        if (f.frame != frame) continue;
        for (const ScriptTouch& t : f.touches)
            input.setTouch(t.id, t.phase, t.position);
        // The pointer follows the first touch listed, whatever its id; a line without touches does
        // not move it.
        if (!f.touches.empty()) input.setPointerPosition(f.touches.front().position);
        // An absent "held" differs from false: it leaves the earlier state standing.
        if (f.held) input.setPointerHeld(*f.held);
        input.addMouseAxis(f.mouseX, f.mouseY);
        for (const ScriptInvoke& inv : f.invokes) {
            // Only the first failure is kept, because error_ is written just while it is empty.
            // The line's remaining invocations and clicks still run.
            std::string why;
            if (!runtime.invoke(inv.object, inv.component, inv.op, inv.args, &why) &&
                error_.empty())
                error_ = name_ + ":" + std::to_string(f.line) + " (frame " +
                         std::to_string(f.frame) + "): " + why;
        }
        // Clicks come after the line's touches and invocations, so they meet whatever state those
        // left behind.
        for (const std::string& path : f.clicks) {
            std::string why;
            if (!runtime.click(path, &why) && error_.empty())
                error_ = name_ + ":" + std::to_string(f.line) + " (frame " +
                         std::to_string(f.frame) + "): " + why;
        }
    }
}

}  // namespace sawline
