/*
 * Turns a happening and a position into effects: lookOf supplies the amounts, and play sends them
 * to the shared particle systems, the camera and one sound source. A zero amount or Sound::none
 * skips its part, and an effect or source that is unset or inactive is passed over silently.
 * Callers reach the scene's instance through findFeedback, with a cache and flag that they own.
 */
#include "presentation/feedback_effects.h"

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

namespace {

enum class Sound { none, hit, thud, coin };

struct Look {
    int sparks;   // particles in the burst
    float flash;  // size of the flash, 0 for none
    int glitter;  // particles of glitter
    float shake;  // camera trauma
    Sound sound;  // played here (the game plays the rest on the things hit)
};

// Values follow Look's member order: giftHit gives 14 sparks, a flash of size 2.4, 6 glitter
// particles, shake 0.16 and no sound from here. A value outside the cases gets the all-zero look
// at the end, which shows nothing.
Look lookOf(Happening h) {
    switch (h) {
        case Happening::coverBreak:
            return {22, 3.6f, 0, 0.34f, Sound::none};
        case Happening::gateHit:
            return {10, 2.0f, 0, 0.0f, Sound::none};
        case Happening::blockHit:
            return {16, 2.2f, 0, 0.24f, Sound::none};
        case Happening::giftHit:
            return {14, 2.4f, 6, 0.16f, Sound::none};
        case Happening::finishHit:
            return {14, 2.6f, 0, 0.2f, Sound::none};
        case Happening::obstacleHit:
            return {12, 1.6f, 0, 0.0f, Sound::hit};
        case Happening::targetHit:
            return {10, 1.8f, 4, 0.1f, Sound::thud};
        case Happening::cashPickup:
            return {0, 0.0f, 12, 0.0f, Sound::coin};
        case Happening::gemPickup:
            return {0, 1.4f, 14, 0.0f, Sound::none};
        case Happening::chestPickup:
            return {0, 2.6f, 30, 0.12f, Sound::none};
        case Happening::bump:
            return {8, 0.0f, 0, 0.5f, Sound::thud};
    }
    return {0, 0.0f, 0, 0.0f, Sound::none};
}

void burst(const Ref<ParticleSystem>& effect, Vec3 at, int count) {
    ParticleSystem* p = effect.get();
    if (!p || count <= 0 || !p->isActiveAndEnabled()) return;
    // The system is shared between happenings, so place and count are both set anew before Play;
    // otherwise the burst would use those of the previous one.
    p->transform().setPosition(at);
    p->burstCount = count;
    p->Play();
}

void sound(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

}  // namespace

void FeedbackEffects::play(Happening what, Vec3 at) {
    const Look look = lookOf(what);
    burst(sparks, at, look.sparks);
    // A flash is a single particle whose size carries its strength. The null test is needed here
    // because startSize is written before burst makes its own test.
    if (look.flash > 0.0f && flash) {
        flash->startSize = look.flash;
        burst(flash, at, 1);
    }
    burst(glitter, at + Vec3(0.0f, 0.6f, 0.0f), look.glitter);
    if (look.shake > 0.0f) runtime().cameras().shake(look.shake);
    switch (look.sound) {
        case Sound::hit:
            sound(hitSound);
            break;
        case Sound::thud:
            sound(thudSound);
            break;
        case Sound::coin:
            sound(coinSound);
            break;
        case Sound::none:
            break;
    }
}

FeedbackEffects* findFeedback(const Component& caller, Ref<FeedbackEffects>& cache,
                              bool& searched) {
    // The flag is set even when nothing was found, so a scene without effects costs each caller
    // one search instead of one per hit.
    if (!cache && !searched) {
        cache = Ref<FeedbackEffects>(caller.scene().findComponent<FeedbackEffects>());
        searched = true;
    }
    return cache.get();
}

}  // namespace sawline
