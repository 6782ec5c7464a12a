/*
 * Keeps the audio pause, the stored 0 or 1 and the two icons in step with one flag. Start-up seeds
 * and reads the store before applying the flag; a press flips the flag, then applies and stores
 * it.
 */
#include "settings/sound_manager.h"

#include "flow/progress_keys.h"
#include "platform/audio.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/ui_image.h"

namespace sawline {

void SoundManager::onBegin() {
    if (!store().hasKey(keys::kSoundOff)) store().setInt(keys::kSoundOff, 0);
    LoadSettings();
    ClickIconChange();
    runtime().audio().setPaused(soundOff);
}

void SoundManager::ClickButton() {
    soundOff = !soundOff;
    runtime().audio().setPaused(soundOff);
    SaveSettings();
    ClickIconChange();
}

void SoundManager::LoadSettings() {
    // A stored value other than 1 counts as sound on.
    soundOff = store().getInt(keys::kSoundOff, 0) == 1;
}

void SoundManager::SaveSettings() {
    store().setInt(keys::kSoundOff, soundOff ? 1 : 0);
}

void SoundManager::ClickIconChange() {
    if (activeImage) activeImage->setEnabled(!soundOff);
    if (disableImage) disableImage->setEnabled(soundOff);
}

}  // namespace sawline
