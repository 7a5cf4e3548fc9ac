// Music and effects by number through the headless audio engine, a fade on the virtual clock, and the
// ad banner and interstitial through the ad plug-in's desktop stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "manager/ADGConnectionForAndroid.h"
#include "manager/SoundManager.h"
#include "platform/AdSdk.h"
#include "platform/Services.h"
#include "tests/support/EngineFixture.h"

namespace {

// Checks the exact calls that the sound manager and the ad connection pass on to what lies beneath
// them. The sound tests drive SoundManager's static methods and read the result from the audio
// engine's call log and music state, so a test clears the log once its own preparation is done.
// The ad tests do the same with the desktop ad plug-in, whose call names and visible state are
// compared. Both fixtures reset the shared singleton before a test starts, since the managers are
// static and keep no instance of their own that could be thrown away.
class SoundManagerTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(1109);
        // Ending the engine before the test as well as after it keeps music, effects and logged
        // calls of an earlier test out of this one.
        engine::AudioEngine::end();
    }
    void TearDown() override {
        engine::AudioEngine::end();
        EngineFixture::TearDown();
    }
    // Looked up on each use instead of kept in a field, because end() is called between tests and
    // a stored pointer could outlive its engine.
    engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
};

TEST_F(SoundManagerTest, EffectsByNumberSetTheirOwnVolumeAfterPlaying) {
    struct Case {
        int no;
        const char* file;
        float volume;
    };
    const Case cases[] = {
        {SE_BUTTON_B, "qor_button_b.wav", 0.8f},
        {SE_TAB_CHANGE, "se_tab_change.wav", 1.0f},
        {SE_BUTTON_C, "qor_button_c.wav", 0.8f},
        {SE_FLAVORSHAKE_D, "qor_flavorshake_d_44.1kHz_16bit.wav", 1.0f},
        {SE_KONEKONE_HIT, "se_konekone_hit.wav", 1.0f},
    };
    for (const Case& c : cases) {
        // With the log emptied here, entries 0 and 1 below belong to this effect alone.
        audio()->clearCalls();
        SoundManager::PlaySE(c.no, false);
        // This has to be an ASSERT, since the next checks index the first two entries.
        ASSERT_EQ(audio()->calls().size(), 2u)
            << "effect " << c.no << ": one play and one volume call expected";
        // rfind with start position 0 can match only at the beginning, so a result of 0 means
        // "starts with". Whatever the engine logs after the file name and the 0 is ignored.
        EXPECT_EQ(audio()->calls()[0].rfind(std::string("playEffect ") + c.file + " 0", 0), 0u)
            << "effect " << c.no << " should play its own file first, got: " << audio()->calls()[0];
        EXPECT_EQ(audio()->calls()[1].rfind("setEffectsVolume", 0), 0u)
            << "the volume is set after the play, got: " << audio()->calls()[1];
        EXPECT_FLOAT_EQ(SoundManager::getSEVolume(), c.volume) << "effect " << c.no;
    }
}

// A known piece plays first, so that an unknown number replacing the music would show in
// getMusicFile(). The numbers tried lie at 0, below it, and above the tables: 21 for effects, 8
// for music.
TEST_F(SoundManagerTest, NumbersOutsideTheTablesDoNothing) {
    SoundManager::playBGM(BGM_SHOP);
    audio()->clearCalls();
    SoundManager::PlaySE(0, false);
    SoundManager::PlaySE(21, false);
    SoundManager::PlaySE(-1, true);
    SoundManager::playBGM(0);
    SoundManager::playBGM(8);
    SoundManager::unloadSE(21);
    // The message may read calls()[0] because gtest evaluates it only on failure, when the log
    // holds at least one entry.
    EXPECT_TRUE(audio()->calls().empty())
        << "no call should reach the audio engine, got " << audio()->calls()[0];
    EXPECT_EQ(audio()->getMusicFile(), "qor_shop.wav")
        << "an unknown music number must not replace the music";
}

TEST_F(SoundManagerTest, MusicLoopsAndPausesAndALoopingEffectStops) {
    SoundManager::playBGM(BGM_BASE);
    EXPECT_EQ(audio()->getMusicFile(), "qor_base.wav");
    EXPECT_TRUE(audio()->isMusicLooping()) << "background music always loops";
    EXPECT_TRUE(SoundManager::isBGMPlaying());
    SoundManager::pauseBGM();
    EXPECT_FALSE(SoundManager::isBGMPlaying()) << "paused music does not count as playing";
    SoundManager::resumeBGM();
    EXPECT_TRUE(SoundManager::isBGMPlaying());
    SoundManager::playBGM(BGM_GACHA);
    EXPECT_EQ(audio()->getMusicFile(), "qor_gacha.wav") << "a new piece replaces the current one";
    SoundManager::stopBGM();
    EXPECT_EQ(audio()->calls().back(), "stopBackgroundMusic 0") << "stopping keeps the music's data";

    // The second argument asks for a loop, so the effect is still listed as playing when it is
    // counted, and its disappearance afterwards must come from stopSE().
    SoundManager::PlaySE(SE_FLAVORSHAKE_G, true);
    EXPECT_EQ(audio()->getPlayingEffects().size(), 1u) << "the stir loop should still be playing";
    SoundManager::stopSE();
    EXPECT_TRUE(audio()->getPlayingEffects().empty());
}

// The music change the main scene makes: 0.2 of the volume every 0.1 s down to 0, the next piece,
// then up to 0.8.
TEST_F(SoundManagerTest, FadeStepsOnTheVirtualClock) {
    constexpr float STEP = 0.2f;
    constexpr float TARGET = 0.8f;
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    runScene(scene);
    SoundManager::playBGM(BGM_BASE);
    SoundManager::setBGMVolume(TARGET);
    bool fadingOut = true;
    layer->schedule(
        [&](float) {
            float volume = SoundManager::getBGMVolume();
            if (fadingOut) {
                volume -= STEP;
                if (volume <= 0) {
                    volume = 0;
                    fadingOut = false;
                    // The music changes before the volume is written at the end of the same step,
                    // so the new piece gets volume 0 and not the last value of the fade out.
                    SoundManager::playBGM(BGM_SHOP);
                }
            } else {
                volume += STEP;
                if (volume >= TARGET) {
                    volume = TARGET;
                    // Unscheduling does not cut this step short: the clamped target is still
                    // written below.
                    layer->unschedule("fade");
                }
            }
            SoundManager::setBGMVolume(volume);
        },
        0.1f, "fade");

    // Two steps: 0.8 to 0.6 to 0.4.
    tick(0.2);
    EXPECT_NEAR(SoundManager::getBGMVolume(), 0.4f, 1e-5) << "two 0.1 s steps should have lowered it twice";
    tick(0.3);  // float steps leave a trace of volume after the fourth, so the fifth reaches 0
    EXPECT_EQ(audio()->getMusicFile(), "qor_shop.wav") << "the new piece starts at volume 0";
    EXPECT_NEAR(SoundManager::getBGMVolume(), 0.0f, 1e-5);
    // Four steps of 0.2 lead from 0 to 0.8. The 0.5 s leave room for a fifth, in case rounding
    // puts the fourth just under the target.
    tick(0.5);
    EXPECT_NEAR(SoundManager::getBGMVolume(), TARGET, 1e-5) << "the fade in should stop at 0.8";
    SoundManager::setBGMVolume(1.5f);
    EXPECT_FLOAT_EQ(SoundManager::getBGMVolume(), 1.0f) << "volumes are clamped to 0..1";
}

class AdServiceTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        srand48(1128);
        platform::services().reset();
    }
    // Asks the services each time, because reset() and setAds() can change which plug-in is
    // installed.
    platform::DesktopAdSdk* ads() { return platform::services().desktopAds(); }
};

TEST_F(AdServiceTest, BannerShownAndHiddenOnlyOnceCreated) {
    // Both calls come before their init calls. They reach the plug-in and are logged, but must
    // leave nothing on screen.
    ADGConnectionForAndroid::showADG();
    ADGConnectionForAndroid::showInterADG();
    EXPECT_FALSE(ads()->isBannerVisible()) << "a banner shown before it was created must stay absent";
    EXPECT_EQ(ads()->interstitialShownCount(), 0);

    ADGConnectionForAndroid::initADG("12345", "SP", "CENTER", "BOTTOM");
    ADGConnectionForAndroid::changeMarginADG(0, 0, 0, 20);
    ADGConnectionForAndroid::initInterADG("54321", 0, 0, 4, false, false);
    ADGConnectionForAndroid::hideADG();
    // Existence and visibility are checked separately: a hidden banner is still there, which is
    // what lets the later showADG work without another initADG.
    EXPECT_TRUE(ads()->bannerExists());
    EXPECT_FALSE(ads()->isBannerVisible());

    ADGConnectionForAndroid::showADG();
    EXPECT_TRUE(ads()->isBannerVisible()) << "showADG should show the created banner";
    ADGConnectionForAndroid::hideADG();
    EXPECT_FALSE(ads()->isBannerVisible()) << "hideADG should hide it again";
    ADGConnectionForAndroid::showInterADG();
    EXPECT_EQ(ads()->interstitialShownCount(), 1);

    // Nine names, including the two early calls that had no visible effect: the connection
    // forwards them, and the plug-in decides that there is nothing to show.
    const std::vector<std::string> expected = {"showADG",         "showInterADG", "initADG",
                                               "changeMarginADG", "initInterADG", "hideADG",
                                               "showADG",         "hideADG",      "showInterADG"};
    EXPECT_EQ(ads()->callNames(), expected) << "the plug-in should see the calls in the game's order";
}

TEST_F(AdServiceTest, NoPluginInstalledIsHarmless) {
    // Removes the plug-in, so ads() is not used in this test. Reaching the end without a crash is
    // the whole check.
    platform::services().setAds(nullptr);
    ADGConnectionForAndroid::initADG("12345", "SP", "CENTER", "BOTTOM");
    ADGConnectionForAndroid::showADG();
    ADGConnectionForAndroid::hideADG();
    ADGConnectionForAndroid::showInterADG();
    SUCCEED() << "no plug-in: every call does nothing";
    // Puts the default services back, so that code running after this test does not find the
    // plug-in missing.
    platform::services().reset();
}

}  // namespace
