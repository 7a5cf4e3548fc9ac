/*
 * Checks the audio engine through its state getters and its call log, and the text log through a
 * sink. The audio tests share a fixture that ends the engine before and after each test, so
 * neither state nor effect ids carry over. The log test installs its own sink and removes it
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace {

using engine::AudioEngine;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(7);
        AudioEngine::end();
        // Fetched after end(), so the pointer belongs to the engine this test uses and not to one
        // ended before it.
        audio = AudioEngine::getInstance();
    }
    void TearDown() override { AudioEngine::end(); }
    AudioEngine* audio = nullptr;
};

TEST_F(AudioEngineTest, MusicStatesAndVolumes) {
    audio->resumeBackgroundMusic();
    EXPECT_EQ(audio->getMusicState(), AudioEngine::MusicState::STOPPED)
        << "resume while stopped does nothing";
    audio->playBackgroundMusic("bgm_title.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "paused music is not playing";
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->getMusicFile(), "bgm_title.mp3");
    EXPECT_TRUE(audio->isMusicLooping());

    // One value inside the range and one beyond each end: -1 becomes 0 and 3 becomes 1. The
    // expected values are exact in binary, so plain equality works on floats.
    const struct {
        float set;
        float expected;
    } volumes[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (const auto& v : volumes) {
        audio->setBackgroundMusicVolume(v.set);
        audio->setEffectsVolume(v.set);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), v.expected) << "volumes clamp to [0, 1]";
        EXPECT_EQ(audio->getEffectsVolume(), v.expected);
    }
}

TEST_F(AudioEngineTest, EffectIdsAndTheCallLog) {
    // A one-shot effect uses up an id too, so the looping ones that follow get 2 and 3.
    EXPECT_EQ(audio->playEffect("se_01.mp3"), 1u);
    EXPECT_EQ(audio->playEffect("se_loop.mp3", true), 2u);
    EXPECT_EQ(audio->playEffect("se_loop2.mp3", true, 1.5f, -0.5f, 0.25f), 3u);
    EXPECT_EQ(audio->getPlayingEffects().size(), 2u) << "only looping effects keep playing";
    // Effect 2 ends by id and effect 3 by file name: unloading a file also stops what plays from
    // it.
    audio->stopEffect(2);
    audio->unloadEffect("se_loop2.mp3");
    EXPECT_TRUE(audio->getPlayingEffects().empty());
    audio->setEffectsVolume(0.3f);
    // The loop flag is logged as 0 or 1, followed by the three floats, whose defaults are 1, 0 and
    // 1. Getter calls leave no entry.
    const std::vector<std::string> expected = {"playEffect se_01.mp3 0 1 0 1",
                                               "playEffect se_loop.mp3 1 1 0 1",
                                               "playEffect se_loop2.mp3 1 1.5 -0.5 0.25",
                                               "stopEffect 2",
                                               "unloadEffect se_loop2.mp3",
                                               "setEffectsVolume 0.3"};
    EXPECT_EQ(audio->calls(), expected) << "the log keeps each call with its arguments, in order";
}

TEST(Log, ASinkTakesTheLines) {
    srand48(8);
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    engine::log("sent %d bytes to %s\n", 12, "server");
    engine::log("%s", "");
    // The sink holds a reference to the local vector, so it must be gone before the test returns.
    engine::setLogSink(nullptr);
    // The line break at the end of the format is dropped, and an empty message still arrives as a
    // line.
    EXPECT_EQ(lines, (std::vector<std::string>{"sent 12 bytes to server", ""}));
}

}  // namespace
