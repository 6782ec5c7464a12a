/*
 * Collects SDL events into per-frame state and replays it into the game's Input. handle() maps
 * positions to game pixels and records touch changes in pending_, presses in presses_ and travel
 * in axis_; apply() turns them into touch phases, pointer, axes and button clicks, then clears
 * them. sample() is the per-frame path: pump SDL, let the driver add mouse events through the same
 * handle(), then apply. down_, fingers_ and mouseTouch_ outlive the frame, since they say which
 * touches are still held. pump() alone leaves its changes waiting for the next apply().
 */
#include "app/window_input.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/ui_button.h"

namespace sawline {

// Points become drawable pixels, then y flips and the viewport's corner becomes the origin. With a
// 400x640 window, an 800x1280 drawable and a viewport at (40, 0), the point (120, 100) is pixel
// (240, 200) and game position (200, 1080).
Vec2 PointerMapping::toScreen(Vec2 windowPoint) const {
    Vec2 scale = drawableSize / glm::max(windowSize, Vec2(1.0f));
    Vec2 px = windowPoint * scale;
    return {px.x - static_cast<float>(viewport.x),
            drawableSize.y - px.y - static_cast<float>(viewport.y)};
}

// Undoes toScreen() step by step. Dividing by the scale needs a nonzero drawable size, which of()
// keeps at 1 or more.
Vec2 PointerMapping::toWindow(Vec2 screenPoint) const {
    Vec2 scale = drawableSize / glm::max(windowSize, Vec2(1.0f));
    Vec2 px{screenPoint.x + static_cast<float>(viewport.x),
            drawableSize.y - screenPoint.y - static_cast<float>(viewport.y)};
    return px / scale;
}

SDL_Event mouseEvent(const PointerAction& action, Vec2 from, const PointerMapping& mapping) {
    const Vec2 at = mapping.toWindow(action.position);
    const int x = static_cast<int>(std::lround(at.x));
    const int y = static_cast<int>(std::lround(at.y));
    SDL_Event e{};
    if (action.kind == PointerAction::Kind::move) {
        const Vec2 was = mapping.toWindow(from);
        e.type = SDL_MOUSEMOTION;
        // Must differ from SDL_TOUCH_MOUSEID, or handle() would drop the event.
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        // Both ends are rounded before subtracting, so travel agrees with the whole-point
        // positions: 10.4 to 12.6 gives 13 - 10 = 3, not 2.
        e.motion.xrel = x - static_cast<int>(std::lround(was.x));
        e.motion.yrel = y - static_cast<int>(std::lround(was.y));
        return e;
    }
    e.type = action.kind == PointerAction::Kind::press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = action.kind == PointerAction::Kind::press ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

PointerMapping PointerMapping::of(SDL_Window* window) {
    PointerMapping m;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // Without a usable drawable size, one point counts as one pixel.
    if (dw <= 0 || dh <= 0) {
        dw = w;
        dh = h;
    }
    m.windowSize = {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    m.drawableSize = {static_cast<float>(std::max(dw, 1)), static_cast<float>(std::max(dh, 1))};
    m.viewport = letterbox(dw, dh);
    return m;
}

WindowInput::WindowInput(SDL_Window* window, InputSource* overlay)
    : window_(window), overlay_(overlay) {
    if (window_) mapping_ = PointerMapping::of(window_);
}

// Finds the touch's record for this frame or adds one, so several events merge into one entry and
// later positions replace earlier ones. The reference holds only until another record is added, as
// pending_ may reallocate.
WindowInput::Pending& WindowInput::pending(int id) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.id == id; });
    if (it != pending_.end()) return *it;
    pending_.push_back(Pending{id});
    return pending_.back();
}

// An id stays taken while its touch is held, while its end is carried over, and when it ended this
// frame; otherwise a new touch would merge into the old one's record. Releasing touch 0 and
// pressing again within one frame gives the second press id 1.
int WindowInput::freeId() const {
    auto taken = [&](int id) {
        return std::find(down_.begin(), down_.end(), id) != down_.end() ||
               std::any_of(carried_.begin(), carried_.end(),
                           [&](const Pending& p) { return p.id == id; }) ||
               std::any_of(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.id == id && p.ended; });
    };
    int id = 0;
    while (taken(id))
        ++id;
    return id;
}

int WindowInput::fingerTouch(SDL_FingerID finger) const {
    for (const auto& [f, id] : fingers_)
        if (f == finger) return id;
    return -1;
}

void WindowInput::press(int id, Vec2 position) {
    down_.push_back(id);
    Pending& p = pending(id);
    p.began = true;
    p.position = position;
    // Kept apart from the record's position, which later moves in the same frame overwrite, so
    // buttons are tested where the press landed.
    presses_.push_back(position);
}

void WindowInput::move(int id, Vec2 position) {
    Pending& p = pending(id);
    p.moved = true;
    p.position = position;
}

void WindowInput::release(int id, Vec2 position) {
    std::erase(down_, id);
    Pending& p = pending(id);
    p.ended = true;
    p.position = position;
}

// Cancels what is held and forgets who held it, so a button or finger release arriving afterwards
// matches nothing and cannot end the touch a second time.
void WindowInput::endAll() {
    for (int id : down_)
        pending(id).cancelled = true;
    down_.clear();
    fingers_.clear();
    mouseTouch_ = -1;
}

void WindowInput::handle(const SDL_Event& e) {
    if (listener_) listener_(e);
    // Pointer travel in game screen pixels for a motion of (dx, dy) window points.
    auto travel = [&](float dx, float dy) {
        Vec2 scale = mapping_.drawableSize / glm::max(mapping_.windowSize, Vec2(1.0f));
        return Vec2(dx * scale.x, -dy * scale.y);
    };
    auto addAxis = [&](Vec2 pixels) {
        float width = std::max(static_cast<float>(mapping_.viewport.width), 1.0f);
        // On a picture 360 pixels wide, 36 pixels of travel count as 36 * (720 / 360) / 10 = 7.2
        // units.
        axis_ += pixels * (kAxisReferenceWidth / width) / kAxisPixelsPerUnit;
    };
    auto fingerPoint = [&](float x, float y) {
        return mapping_.toScreen({x * mapping_.windowSize.x, y * mapping_.windowSize.y});
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Tracked apart from minimised_: a window restored without focus stays paused.
                    focused_ = false;
                    endAll();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    endAll();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat would keep flipping the debug line while F3 is held.
            if (e.key.repeat) break;
#ifndef __EMSCRIPTEN__
            if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;  // (a page is never quit)
#endif
            if (e.key.keysym.sym == SDLK_r) restart_ = true;
            if (e.key.keysym.sym == SDLK_F3) debugLine_ = !debugLine_;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The real mouse and the driver share this one touch, so a second press while it is
            // held is ignored.
            if (mouseTouch_ >= 0) break;
            pointer_ =
                mapping_.toScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            pointerMoved_ = true;
            mouseTouch_ = freeId();
            press(mouseTouch_, pointer_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ =
                mapping_.toScreen({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            pointerMoved_ = true;
            // Travel counts whether or not the button is held; only the touch depends on it.
            addAxis(travel(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
            if (mouseTouch_ >= 0) move(mouseTouch_, pointer_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseTouch_ < 0) break;
            pointer_ =
                mapping_.toScreen({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            release(mouseTouch_, pointer_);
            mouseTouch_ = -1;
            break;
        case SDL_FINGERDOWN: {
            if (fingerTouch(e.tfinger.fingerId) >= 0) break;
            int id = freeId();
            fingers_.emplace_back(e.tfinger.fingerId, id);
            Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y);
            // Has to be tested before press() adds this finger to down_.
            if (down_.empty()) {
                pointer_ = p;
                pointerMoved_ = true;
            }
            press(id, p);
            break;
        }
        case SDL_FINGERMOTION: {
            int id = fingerTouch(e.tfinger.fingerId);
            if (id < 0) break;
            Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y);
            // down_ keeps press order, so when its front touch lifts, the next oldest takes over.
            if (!down_.empty() && down_.front() == id) {
                // The first finger down is the primary pointer.
                pointer_ = p;
                pointerMoved_ = true;
                addAxis(travel(e.tfinger.dx * mapping_.windowSize.x,
                               e.tfinger.dy * mapping_.windowSize.y));
            }
            move(id, p);
            break;
        }
        case SDL_FINGERUP: {
            int id = fingerTouch(e.tfinger.fingerId);
            if (id < 0) break;
            std::erase_if(fingers_, [&](const auto& f) { return f.first == e.tfinger.fingerId; });
            release(id, fingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        }
        default:
            break;
    }
}

void WindowInput::apply(Input& input, Runtime& runtime) {
    if (window_) mapping_ = PointerMapping::of(window_);
    input.setScreenSize(mapping_.viewport.size());

    // Ends held back from the previous frame, then this frame's changes.
    for (const Pending& c : carried_)
        input.setTouch(c.id, c.cancelled ? TouchPhase::cancelled : TouchPhase::ended, c.position);
    carried_.clear();
    for (const Pending& p : pending_) {
        if (p.began) {
            input.setTouch(p.id, TouchPhase::began, p.position);
            // The copy keeps its flags, which tell the next apply() whether to report ended or
            // cancelled.
            if (p.ended || p.cancelled) carried_.push_back(p);
        } else if (p.cancelled) {
            input.setTouch(p.id, TouchPhase::cancelled, p.position);
        } else if (p.ended) {
            input.setTouch(p.id, TouchPhase::ended, p.position);
        } else if (p.moved) {
            input.setTouch(p.id, TouchPhase::moved, p.position);
        }
    }
    pending_.clear();
    if (pointerMoved_) input.setPointerPosition(pointer_);
    pointerMoved_ = false;
    input.addMouseAxis(axis_.x, axis_.y);
    axis_ = Vec2(0.0f);

    // Without a scene, presses and a restart request are dropped below, not saved for a later one.
    if (Scene* scene = runtime.scene()) {
        for (Vec2 p : presses_) {
            // Not interactable: click() ignores the press, which the button still takes.
            if (Button* button = buttonAt(*scene, p)) runtime.click(*button);
        }
        if (restart_) runtime.requestSceneLoad(scene->name());
    }
    presses_.clear();
    restart_ = false;
    if (overlay_) overlay_->sample(input, runtime);
}

void WindowInput::pump(int timeoutMs) {
    SDL_Event e;
    // Only the first event is waited for; the loop then drains the queue without blocking.
    if (timeoutMs > 0 && SDL_WaitEventTimeout(&e, timeoutMs)) handle(e);
    while (SDL_PollEvent(&e))
        handle(e);
}

void WindowInput::sample(Input& input, Runtime& runtime) {
    if (window_) {
        pump(0);
        // Events just taken may have resized the window. The driver needs the current picture
        // size, and its actions must go to points and back through the same mapping.
        mapping_ = PointerMapping::of(window_);
    }
    if (driver_) {
        actions_.clear();
        driver_->drive(runtime.scene(), mapping_.viewport.size(),
                       runtime.clock().unscaledDeltaTime(), actions_);
        // A handled motion updates pointer_, so the next action's travel starts where this one
        // ended.
        for (const PointerAction& a : actions_)
            handle(mouseEvent(a, pointer_, mapping_));
    }
    apply(input, runtime);
}

}  // namespace sawline
