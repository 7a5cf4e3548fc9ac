/*
 * Imitates an audio player by changing state and logging, with no sound produced. Each playback or
 * volume call first records its arguments as given, then updates the music state or the table of
 * looping effects. The one instance is created on first use and destroyed by end, after which
 * earlier pointers to it are invalid and the next use starts with fresh state.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

AudioEngine* s_instance = nullptr;

std::string number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

float clampedVolume(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) s_instance = new AudioEngine();
    return s_instance;
}

void AudioEngine::end() {
    delete s_instance;
    s_instance = nullptr;
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop) {
    const std::string name = file ? file : "";
    record("playBackgroundMusic " + name + " " + (loop ? "1" : "0"));
    _musicFile = name;
    _musicLoop = loop;
    _musicState = MusicState::PLAYING;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record(std::string("stopBackgroundMusic ") + (releaseData ? "1" : "0"));
    // The file name and loop flag stay readable after a stop.
    _musicState = MusicState::STOPPED;
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Pausing stopped music leaves it stopped, so a later resume does not start it.
    if (_musicState == MusicState::PLAYING) _musicState = MusicState::PAUSED;
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (_musicState == MusicState::PAUSED) _musicState = MusicState::PLAYING;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume " + number(volume));
    // The log keeps the raw argument while the state is clamped: 1.5 is logged as "1.5" and stored
    // as 1.
    _musicVolume = clampedVolume(volume);
}

unsigned int AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    const std::string name = file ? file : "";
    record("playEffect " + name + " " + (loop ? "1" : "0") + " " + number(pitch) + " " + number(pan) + " " +
           number(gain));
    const unsigned int id = ++_lastEffectId;
    // A one-shot effect also uses up an id but is not kept, so stopping it later changes nothing
    // except the log.
    if (loop) _loopingEffects[id] = name;
    return id;
}

void AudioEngine::stopEffect(unsigned int id) {
    record("stopEffect " + std::to_string(id));
    _loopingEffects.erase(id);
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    _loopingEffects.clear();
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    // Paused effects stay in the table; the flag is separate and also survives stopAllEffects.
    _effectsPaused = true;
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    _effectsPaused = false;
}

void AudioEngine::unloadEffect(const char* file) {
    const std::string name = file ? file : "";
    record("unloadEffect " + name);
    for (auto it = _loopingEffects.begin(); it != _loopingEffects.end();) {
        // Several ids may play the same file, so the whole table is searched. erase returns the
        // next valid iterator.
        it = it->second == name ? _loopingEffects.erase(it) : std::next(it);
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume " + number(volume));
    _effectsVolume = clampedVolume(volume);
}

}  // namespace engine
