// The music-and-effects interface without sound: it keeps what plays, at which volume, and a log of
// every call with its arguments for tests. It owns only that state; no file is opened.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    enum class MusicState { STOPPED, PLAYING, PAUSED };

    static AudioEngine* getInstance();
    static void end();

    void playBackgroundMusic(const char* file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True only while playing, not while paused.
    bool isBackgroundMusicPlaying() const { return _musicState == MusicState::PLAYING; }
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // Ids count 1, 2, ... in order of play.
    unsigned int playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void unloadEffect(const char* file);
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    // What tests read.
    const std::string& getMusicFile() const { return _musicFile; }
    bool isMusicLooping() const { return _musicLoop; }
    MusicState getMusicState() const { return _musicState; }
    // Looping effects still playing, by id -> file (non-looping ones end at once).
    const std::map<unsigned int, std::string>& getPlayingEffects() const { return _loopingEffects; }
    bool areEffectsPaused() const { return _effectsPaused; }
    // One line per call: the operation's name and its arguments, e.g. "playEffect se_01.mp3 0 1 0 1".
    const std::vector<std::string>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    AudioEngine() = default;
    void record(std::string line) { _calls.push_back(std::move(line)); }

    std::string _musicFile;
    bool _musicLoop = false;
    MusicState _musicState = MusicState::STOPPED;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    bool _effectsPaused = false;
    unsigned int _lastEffectId = 0;
    std::map<unsigned int, std::string> _loopingEffects;
    std::vector<std::string> _calls;
};

}  // namespace engine
