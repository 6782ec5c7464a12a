#pragma once
// The scene's shared hit and pick-up effects: one spark burst, one flash and one glitter, each
// a world-space particle effect that is moved to wherever something happens and played there
// (the particles of earlier plays finish where they were), a few sounds for the happenings the
// game plays none for, and the camera shake of a break. The kinds of happening and what each
// shows are fixed here; scene data only supplies the effects.
//
// Presentation only: nothing the game reads is touched, and the effects draw from their own
// random sources, not the game's.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class ParticleSystem;
class AudioSource;

enum class Happening {
    coverBreak,   // a saw breaks a gate's cover
    gateHit,      // a saw raises a gate's value
    blockHit,     // a saw knocks cubes off a block
    giftHit,      // a saw fills a gift's meter
    finishHit,    // a saw wears down a finish gate
    obstacleHit,  // a saw strikes an obstacle
    targetHit,    // a stored cube strikes the station's target
    cashPickup,
    gemPickup,
    chestPickup,
    bump,  // the runner runs into an obstacle
};

class FeedbackEffects : public Component {
  public:
    Ref<ParticleSystem> sparks;
    Ref<ParticleSystem> flash;
    Ref<ParticleSystem> glitter;
    Ref<AudioSource> hitSound;   // obstacle hits
    Ref<AudioSource> thudSound;  // target hits, bumps
    Ref<AudioSource> coinSound;  // cash

    void play(Happening what, Vec3 at);
};

// The scene's FeedbackEffects, looked up once per caller and kept in `cache`.
FeedbackEffects* findFeedback(const Component& caller, Ref<FeedbackEffects>& cache, bool& searched);

}  // namespace sawline
