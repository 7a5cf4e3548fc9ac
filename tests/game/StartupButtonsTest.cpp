// The buttons of the start-up screens press as every button of the game does: no scale effect, so the
// button is disabled only while the finger is on it and takes the next touch at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "home/AdultApporvalDialog.h"
#include "home/LicenseView.h"
#include "scene/RegisterScene.h"
#include "scene/TitleScene.h"
#include "tests/game/support/GameStateFixture.h"

namespace {

class StartupButtonsTest : public gamestate::GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        srand48(2111);
        // Agreed, so that the title's own terms and gate do not cover its repair button.
        store()->saveBooleanData(LOCAL_KEY_LICENSE, true);
        store()->saveBooleanData(LOCAL_KEY_ADULT_APPROVAL, true);
    }
};

TEST_F(StartupButtonsTest, PressesRunWithoutTheScaleEffect) {
    struct Case {
        const char* name;
        std::function<engine::Node*()> make;
        const char* button;
    };
    const Case cases[] = {
        {"terms", [] { return LicenseView::create(); }, "Button_license"},
        {"gate's OK", [] { return AdultApporvalDialog::create(); }, "Button_ok"},
        {"gate's cancel", [] { return AdultApporvalDialog::create(); }, "Button_cancel"},
        {"registration", [] { return RegisterScene::create(); }, "Button_ok"},
        {"title's repair button", [] { return TitleScene::create(); }, "butten_dataup"},
        {"repair dialog", [] { return CheckDataRepairDialog::create(); }, "Button_ok"},
    };
    for (const Case& c : cases) {
        engine::Layer* layer = runWithMainLayer();
        engine::Node* screen = c.make();
        ASSERT_NE(screen, nullptr) << c.name << " could not be made";
        layer->addChild(screen);
        tickFrames(1);
        auto* button = dynamic_cast<engine::ui::Widget*>(find(c.button));
        ASSERT_NE(button, nullptr) << c.name << ": no " << c.button << " in\n" << dumpScene();
        const auto& size = button->getContentSize();
        const engine::Vec2 at = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));

        press(at);
        tick(0.1);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << c.name << ": the press grew the button";
        EXPECT_FALSE(button->isEnabled()) << c.name << ": a pressed button takes no second touch";
        cancel(at);
        EXPECT_TRUE(button->isEnabled())
            << c.name << ": a press the finger left should give the button back at once, not after an effect";
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << c.name;
    }
}

}  // namespace
