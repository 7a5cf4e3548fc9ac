// Background music and sound effects by number over the engine's audio engine, from two fixed tables
// of file names; each effect sets its own volume as the global effects volume. Static; owns nothing.
#pragma once

enum BGMSound : int {
    BGM_BASE = 1,
    BGM_SOUPMAKE = 2,
    BGM_FLAVORBLEND = 3,
    BGM_START = 4,
    BGM_SHOP = 5,
    BGM_OPPOSITION = 6,
    BGM_GACHA = 7,
};

enum SESound : int {
    SE_BUTTON = 1,
    SE_BUTTON_CANCEL = 2,
    SE_TAB_CHANGE = 3,
    SE_ICE_SOLD = 4,
    SE_POPUP_OPEN = 5,
    SE_FLAVOR_FINISH = 6,
    SE_MONEY = 7,
    SE_LVUP = 8,
    SE_SOLDOUT = 9,
    SE_FLAVORSHAKE_A = 10,
    SE_FLAVORSHAKE_F = 11,
    SE_FLAVORSHAKE_G = 12,
    SE_GACHA_A = 13,
    SE_GACHA_B = 14,
    SE_GACHA_C = 15,
    SE_BATTLE_WIN = 16,
    SE_BUTTON_B = 17,
    SE_BUTTON_C = 18,
    SE_FLAVORSHAKE_D = 19,
    SE_KONEKONE_HIT = 20,
};

struct SESoundEntry {
    const char* file;
    float volume;
};

// Entry 0 of each table is empty.
constexpr int BGM_SOUND_COUNT = 8;
constexpr int SE_SOUND_COUNT = 21;
extern const char* const qorBGSoundFile[BGM_SOUND_COUNT];
extern const SESoundEntry qorSESoundFile[SE_SOUND_COUNT];

class SoundManager {
public:
    // Numbers outside the tables do nothing.
    static void playBGM(int no);
    // Keeps the music's data.
    static void stopBGM();
    static void pauseBGM();
    static void resumeBGM();
    static bool isBGMPlaying();
    static float getBGMVolume();
    static void setBGMVolume(float volume);

    // Plays, then sets the effects volume to the effect's: an effect still playing takes the volume
    // of the one started last, since the volume is global.
    static void PlaySE(int no, bool loop);
    static void stopSE();
    static void pauseSE();
    static void resumeSE();
    static void unloadSE(int no);
    static float getSEVolume();
    static void setSEVolume(float volume);
};
