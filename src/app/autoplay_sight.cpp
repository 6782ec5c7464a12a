/*
 * Turns a live scene into the plain data of a Sight, once per call to look. When the scene is new,
 * the whole object tree is walked and handles to tagged things, buttons and road followers are
 * stored; on other frames only those stored handles are visited, so the lists stay fixed between
 * rebuilds. Each handle is checked again every frame, because its object may be gone, inactive or
 * disabled by then. Positions are measured along the road from the runner, so nothing ahead is
 * reported unless a usable follower is found first.
 */
#include "app/autoplay_sight.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "platform/object.h"
#include "platform/path.h"
#include "platform/scene.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas.h"
#include "platform/ui_text.h"

namespace sawline {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, so each byte passes through unsigned char
    // first.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool has(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

// Matches the tag exactly, case included. On false, kind is left unwritten, so read it only after
// true.
bool thingKind(std::string_view tag, ThingKind& kind) {
    static constexpr std::pair<std::string_view, ThingKind> kinds[] = {
        {"gate", ThingKind::gate},          {"obstacle", ThingKind::obstacle},
        {"cash", ThingKind::cash},          {"chest", ThingKind::chest},
        {"breakable", ThingKind::block},    {"gift", ThingKind::gift},
        {"mediumState", ThingKind::station}};
    for (const auto& [t, k] : kinds) {
        if (t == tag) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Visits an object before its children, depth first. It does not test for activity itself; look
// does that each frame, so a thing hidden at rebuild can show up later.
template <class Visit>
void walk(Object& o, Visit& visit) {
    visit(o);
    for (Object* c : o.children())
        walk(*c, visit);
}

// An object's name and the texts in its subtree, for telling buttons apart.
std::string labelOf(Object& o) {
    std::string label = o.name();
    auto add = [&](Object& d) {
        if (const Text* t = d.get<Text>()) label += " " + t->text();
    };
    walk(o, add);
    return label;
}

// Accepts the text only if all of it is a number: "+15" gives 15 and "-20" gives -20, while "x2",
// "15%" and a lone "+" fail. The plus is stripped because std::from_chars does not take one. A
// number too big for int fails as well.
bool parseInt(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

// The first match wins, so the order of the tests counts: a label with both "fire" and "start" in
// it is fireRate.
ButtonRole buttonRole(std::string_view label) {
    const std::string l = lower(label);
    if (has(l, "fire")) return ButtonRole::fireRate;
    if (has(l, "range")) return ButtonRole::range;
    if (has(l, "saw")) return ButtonRole::saw;
    if (has(l, "start")) return ButtonRole::start;
    if (has(l, "next")) return ButtonRole::next;
    if (has(l, "retry")) return ButtonRole::retry;
    return ButtonRole::other;
}

GateLabel gateLabel(std::string_view caption) {
    const std::string l = lower(caption);
    if (has(l, "fire")) return GateLabel::fireRate;
    if (has(l, "range")) return GateLabel::range;
    if (has(l, "triple")) return GateLabel::triple;
    if (has(l, "double")) return GateLabel::doubled;
    if (has(l, "twist")) return GateLabel::twist;
    return GateLabel::unknown;
}

// The address alone cannot tell scenes apart, since a new one may be allocated where the old one
// stood; the root's handle then reads as gone.
bool Eyes::stale(const Scene* scene) const {
    return scene != scene_ || !anchor_.get();
}

void Eyes::rebuild(const Scene& scene) {
    scene_ = &scene;
    anchor_ = scene.roots().empty() ? Ref<Object>() : Ref<Object>(scene.roots().front());
    // The first scene gets 1, which differs from the 0 of a fresh Sight.
    ++serial_;
    things_.clear();
    buttons_.clear();
    riders_.clear();
    auto visit = [&](Object& o) {
        ThingKind kind;
        if (thingKind(o.tag(), kind)) {
            Watched w{Ref<Object>(&o), kind, {}};
            if (kind == ThingKind::gate) {
                auto text = [&](Object& d) {
                    if (d.get<Text>()) w.texts.emplace_back(&d);
                };
                walk(o, text);
            }
            things_.push_back(std::move(w));
        }
        // The role is fixed here from the texts of this moment; later text changes do not alter it
        // until the next rebuild.
        if (o.get<Button>()) buttons_.push_back({Ref<Object>(&o), buttonRole(labelOf(o))});
        if (o.get<RoadFollower>()) riders_.emplace_back(&o);
    };
    for (Object* root : scene.roots())
        walk(*root, visit);
}

// Without a scene or a runner, lateral and travelled keep their old values, so read them only when
// onRoad is true. The screen size is left to the caller.
void Eyes::look(const Scene* scene, Sight& out) {
    out.buttons.clear();
    out.ahead.clear();
    out.onRoad = false;
    if (!scene) return;
    if (stale(scene)) rebuild(*scene);
    out.sceneSerial = serial_;

    for (const WatchedButton& b : buttons_) {
        Object* o = b.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Button* button = o->get<Button>();
        if (!button || !button->enabled()) continue;
        out.buttons.push_back({b.role, screenRect(*o).center(), button->interactable});
    }

    const RoadFollower* follower = nullptr;
    const Object* carrier = nullptr;
    for (const Ref<Object>& r : riders_) {
        const Object* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        const RoadFollower* f = o->get<RoadFollower>();
        if (f && f->enabled() && f->path.get() && o->childCount() > 0) {
            follower = f;
            carrier = o;
            break;
        }
    }
    if (!follower) return;
    const RoadPath& road = *follower->path.get();
    const Object& runner = *carrier->child(0);
    out.onRoad = true;
    out.lateral = runner.transform().localPosition().x;
    out.travelled = follower->travelledDistance;
    const Vec3 here = runner.transform().position();

    for (const Watched& w : things_) {
        const Object* o = w.object.get();
        if (!o || !o->activeInHierarchy()) continue;
        const Vec3 p = o->transform().position();
        // A cheap straight-line test before the search along the path. The road between two points
        // is never shorter than the straight line, and the extra 10 units leave room for sideways
        // offsets.
        if (glm::distance(p, here) > kSightDistance + 10.0f) continue;
        const float d = road.closestDistanceAlongPath(p);
        const float ahead = d - out.travelled;
        // Things stay in sight for 8 units after being passed: at 100 travelled, distances 92 to
        // 160 are kept.
        if (ahead < -8.0f || ahead > kSightDistance) continue;
        // The road curves, so "right" is taken at the thing's own distance, not at the runner's.
        const Vec3 right = road.rotationAtDistance(d) * kRight;
        SeenThing t;
        t.kind = w.kind;
        t.ahead = ahead;
        t.lateral = glm::dot(p - road.pointAtDistance(d), right);
        for (const Ref<Object>& tr : w.texts) {
            const Object* to = tr.get();
            if (!to || !to->activeInHierarchy()) continue;
            const Text* text = to->get<Text>();
            if (!text) continue;
            int value = 0;
            // A gate's texts come in no fixed order; each is tried as a number first, then as a
            // caption. "+15" and "FIRE RATE" give value 15 and label fireRate.
            if (parseInt(text->text(), value)) {
                t.value = value;
            } else if (GateLabel l = gateLabel(text->text()); l != GateLabel::unknown) {
                t.label = l;
            }
        }
        out.ahead.push_back(t);
    }
    // Passed things have negative distances and so come first. Things at equal distances may come
    // in either order.
    std::sort(out.ahead.begin(), out.ahead.end(),
              [](const SeenThing& a, const SeenThing& b) { return a.ahead < b.ahead; });
}

}  // namespace sawline
