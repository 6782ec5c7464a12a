#pragma once
// The browser build's side of the page (web/page.js holds the other): what the window game
// tells the page and asks of the browser. Only the web build has these.
//
// - inPage: whether this is a page (the same objects also make the command line under node).
// - pageStarted: the game is running; the page keeps a handle to it for its test hook
//   (`sawline.summary()`, which answers with the headless summary's fields).
// - pageEnded: the game's loop ended (the last of --frames, or a failed script step).
// - vibrate: a haptic pulse through the Vibration API, where the browser has one.

#ifdef __EMSCRIPTEN__

#include "platform/haptics.h"

namespace sawline {

class Runtime;

bool inPage();
void pageStarted(Runtime& runtime);
void pageEnded(int exitCode);
void vibrate(HapticPreset preset);

}  // namespace sawline

#endif
