/*
 * Plays music and effects by looking a number up in a table and handing the file name to the
 * engine's audio engine. Music numbers are checked in playBGM, effect numbers in one shared
 * helper. The remaining calls pass straight through to the engine and act on the current music or
 * on all effects at once.
 */
#include "manager/SoundManager.h"

#include "engine/audio/AudioEngine.h"

namespace {

constexpr float SE_PITCH = 1.0f;
constexpr float SE_PAN = 0.0f;
constexpr float SE_GAIN = 1.0f;

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

const SESoundEntry* effect(int no) {
    // Valid numbers are 1 to 20: 0 is the empty entry, and 21 would read past the table.
    if (no < 1 || no >= SE_SOUND_COUNT) return nullptr;
    return &qorSESoundFile[no];
}

}  // namespace

// The position is the BGMSound number, so inserting a file in the middle would shift the music
// after it.
const char* const qorBGSoundFile[BGM_SOUND_COUNT] = {
    "",
    "qor_base.wav",
    "qor_soupmake.wav",
    "qor_flavorblend.wav",
    "qor_start.wav",
    "qor_shop.wav",
    "qor_opposition.wav",
    "qor_gacha.wav",
};

// Ordered by SESound number; the second value is the volume PlaySE sets. Row 17, for example, is
// SE_BUTTON_B at 0.8.
const SESoundEntry qorSESoundFile[SE_SOUND_COUNT] = {
    {"", 0.0f},
    {"se_button.wav", 1.0f},
    {"se_button_cancel.wav", 1.0f},
    {"se_tab_change.wav", 1.0f},
    {"se_ice_sold.wav", 1.0f},
    {"se_popup_open.wav", 1.0f},
    {"se_flavor_finish.wav", 1.0f},
    {"se_money.wav", 1.0f},
    {"se_lvup.wav", 1.0f},
    {"se_soldout.wav", 1.0f},
    {"qor_flavorshake_a.wav", 1.0f},
    {"qor_flavorshake_f_1.wav", 1.0f},
    {"qor_flavorshake_g_2.wav", 1.0f},
    {"qor_gacha_a.wav", 1.0f},
    {"qor_gacha_b.wav", 1.0f},
    {"qor_gacha_c.wav", 1.0f},
    {"se_battle_win.wav", 1.0f},
    {"qor_button_b.wav", 0.8f},
    {"qor_button_c.wav", 0.8f},
    {"qor_flavorshake_d_44.1kHz_16bit.wav", 1.0f},
    {"se_konekone_hit.wav", 1.0f},
};

void SoundManager::playBGM(int no) {
    if (no < 1 || no >= BGM_SOUND_COUNT) return;
    // The true makes the music loop.
    audio()->playBackgroundMusic(qorBGSoundFile[no], true);
}

void SoundManager::stopBGM() {
    audio()->stopBackgroundMusic(false);
}
void SoundManager::pauseBGM() {
    audio()->pauseBackgroundMusic();
}
void SoundManager::resumeBGM() {
    audio()->resumeBackgroundMusic();
}
bool SoundManager::isBGMPlaying() {
    return audio()->isBackgroundMusicPlaying();
}
float SoundManager::getBGMVolume() {
    return audio()->getBackgroundMusicVolume();
}
void SoundManager::setBGMVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}

void SoundManager::PlaySE(int no, bool loop) {
    const SESoundEntry* entry = effect(no);
    if (!entry) return;
    audio()->playEffect(entry->file, loop, SE_PITCH, SE_PAN, SE_GAIN);
    audio()->setEffectsVolume(entry->volume);
}

void SoundManager::stopSE() {
    audio()->stopAllEffects();
}
void SoundManager::pauseSE() {
    audio()->pauseAllEffects();
}
void SoundManager::resumeSE() {
    audio()->resumeAllEffects();
}

void SoundManager::unloadSE(int no) {
    // A number outside the table gives no entry, and nothing is unloaded.
    if (const SESoundEntry* entry = effect(no)) audio()->unloadEffect(entry->file);
}

float SoundManager::getSEVolume() {
    return audio()->getEffectsVolume();
}
// Holds until the next PlaySE with a valid number, which puts that effect's table volume in its
// place.
void SoundManager::setSEVolume(float volume) {
    audio()->setEffectsVolume(volume);
}
