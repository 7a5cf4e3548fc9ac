// The shared widget helpers: the button prologue through real touches, node lookups, the touch-move
// threshold, swallowing, and the sprite helpers on real pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/Touch.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/Device.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"
#include "ui/QORImage.h"
#include "ui/ShopSprite.h"
#include "ui/WidgetUtil.h"

namespace {

using engine::ui::Widget;
using TouchType = Widget::TouchEventType;

// Only direct children are looked at, and the first particle found wins. Null means there is none,
// which the tests use both to see that a particle appeared and that it has gone again.
engine::ParticleSystemQuad* particleOf(engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* particle = dynamic_cast<engine::ParticleSystemQuad*>(child)) return particle;
    }
    return nullptr;
}

// Each test gets its own search paths and a fresh handler count. The sprite frame cache, search
// paths and DPI live in singletons or statics that outlast a test, so TearDown puts them back; a
// new test that changes other shared state has to restore it there too.
class WidgetUtilTest : public qor::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes whatever draws from the drand48 family repeat the same sequence in
        // each test.
        srand48(2111);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Read before the paths are replaced, since TearDown restores exactly this list.
        savedPaths = files->getSearchPaths();
        // The temporary directory is on the list so that a picture made by writePng can be loaded
        // by its bare name.
        files->setSearchPaths({qor::test::sourceDir() + "/assets/game", tempDir()});
    }
    void TearDown() override {
        // PicturesByNameFramesGreyAndPixelTest registers "icon.png" in the cache, and a later test
        // would otherwise still find that frame.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        // The threshold test ends with 320 dpi set, which would double the touch-move distance for
        // whatever runs next.
        engine::Device::setDPI(engine::Device::kDefaultDPI);
        EngineFixture::TearDown();
    }

    // A 100 x 60 button at (320, 568) whose handler runs the prologue and counts the handler's runs.
    engine::ui::Button* runButtonScene(bool scaleEffect) {
        engine::Scene* scene = engine::Scene::create();
        engine::ui::Button* button = engine::ui::Button::create();
        // Must come with the explicit size: the button has no picture, and while it adapts to its
        // content the 100 x 60 would not hold and touches would miss it.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(engine::Size(100, 60));
        button->setPosition(engine::Vec2(320, 568));
        // The listener is called for each touch event, but only a true result from the prologue
        // gets as far as the counter. scaleEffect is captured by value because the listener runs
        // long after this method has returned.
        button->addTouchEventListener([this, scaleEffect](engine::Ref* sender, TouchType type) {
            if (!WidgetUtil::onTouchParticleEffect(sender, type, WidgetUtil::TOUCH_PARTICLE_FILE,
                                                   scaleEffect))
                return;
            ++handlerRuns;
        });
        scene->addChild(button);
        runScene(scene);
        return button;
    }

    // `rgba` holds four bytes a pixel, so a 2 x 1 picture needs 8. The checks are EXPECT and not
    // ASSERT because ASSERT cannot be used in a function that returns a value; it also means the
    // image is released when saving fails.
    std::string writePng(const std::string& name, int width, int height, std::vector<unsigned char> rgba) {
        engine::Image* image = new engine::Image;
        EXPECT_TRUE(image->initWithRawData(rgba.data(), width, height));
        const std::string path = tempDir() + "/" + name;
        EXPECT_TRUE(image->saveToFile(path)) << "could not write the fixture picture " << path;
        image->release();
        return path;
    }

    // Googletest builds a new fixture object for each test, so this starts at zero every time.
    int handlerRuns = 0;
    std::vector<std::string> savedPaths;
};

TEST_F(WidgetUtilTest, PrologueDisablesWhilePressedAndActsOnlyAtTheEnd) {
    engine::ui::Button* button = runButtonScene(false);
    const engine::Vec2 point(300, 580);  // off centre, to see the particle's placement

    // Press and release are sent separately here, unlike with tap, so that the state between them
    // can be checked.
    press(point);
    EXPECT_FALSE(button->isEnabled()) << "the pressed button should be disabled so it takes no second touch";
    EXPECT_EQ(handlerRuns, 0) << "the handler acted at the press; it must wait for the end of the touch";
    engine::ParticleSystemQuad* particle = particleOf(button);
    // ASSERT ends the test at a null, since the lines below dereference the particle.
    ASSERT_NE(particle, nullptr) << "the touch particle should be a child of the button\n" << dumpScene();
    // A child's position is relative to its parent, so the touch point has to be converted first.
    // With the button centred on (320, 568) its lower left corner is (270, 538), and (300, 580)
    // becomes (30, 42). A press at the centre would give (50, 30), which a particle merely centred
    // on the button would also match.
    const engine::Vec2 expected = button->convertToNodeSpace(point);
    EXPECT_FLOAT_EQ(particle->getPosition().x, expected.x) << "the particle should sit at the touch point";
    EXPECT_FLOAT_EQ(particle->getPosition().y, expected.y) << "the particle should sit at the touch point";
    EXPECT_EQ(particle->getFile(), "touch_effect.plist");

    release(point);
    EXPECT_TRUE(button->isEnabled()) << "the button should be enabled again at the end of the touch";
    EXPECT_EQ(handlerRuns, 1) << "the handler should act exactly once, at the end of the touch";

    // Half a second leaves a margin over the particle's 0.3 s, so the check does not depend on the
    // exact frame in which it goes.
    tick(0.5);
    EXPECT_EQ(particleOf(button), nullptr) << "the particle should remove itself once its 0.3 s have passed";
}

TEST_F(WidgetUtilTest, DraggedOffTheButtonCancelsAndTheNextPressWorks) {
    engine::ui::Button* button = runButtonScene(false);
    press(engine::Vec2(320, 568));
    // The button reaches only about 30 points above its centre at y = 568, so y = 900 is well
    // outside and the touch ends as a cancel.
    move(engine::Vec2(320, 900));
    release(engine::Vec2(320, 900));
    EXPECT_TRUE(button->isEnabled()) << "a cancelled touch should leave the button enabled, else it is dead";
    EXPECT_EQ(handlerRuns, 0) << "a touch that left the button must not run the handler";

    // The expected count of 1 proves two things: the cancelled touch added nothing, and it left no
    // state behind that blocks the next one.
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(handlerRuns, 1) << "after a cancelled touch the button should work again";
}

TEST_F(WidgetUtilTest, ScaleEffectEnablesOnlyWhenTheButtonHasShrunkBack) {
    engine::ui::Button* button = runButtonScene(true);
    press(engine::Vec2(320, 568));
    // Ticking past the 0.2 s lets the growth finish, so the scale can be compared with its end
    // value and not with one on the way.
    tick(0.25);
    EXPECT_FLOAT_EQ(button->getScale(), 1.2f) << "the pressed button should grow to 1.2 in 0.2 s";
    release(engine::Vec2(320, 568));
    // The handler has already run here, before any time has passed: it does not wait for the
    // button to shrink, only the enabling does.
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_FALSE(button->isEnabled()) << "with the scale effect the button stays disabled while it shrinks";
    tick(0.25);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_TRUE(button->isEnabled()) << "the button should be enabled again once it is back at 1.0";
}

// This overload takes a separate node for the particle. The sender stays enabled throughout, so a
// handler using this form gets no protection against a second touch from the prologue.
TEST_F(WidgetUtilTest, TargetFormKeepsTheSenderEnabledAndPutsTheParticleOnTheTarget) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* target = engine::Layer::create();
    scene->addChild(target);
    engine::ui::Button* button = engine::ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(engine::Size(80, 80));
    button->setPosition(engine::Vec2(200, 200));
    // `target` is captured as a bare pointer; the scene it was added to keeps it alive while the
    // listener can run.
    button->addTouchEventListener([this, target](engine::Ref* sender, TouchType type) {
        if (WidgetUtil::onTouchParticleEffect(sender, type, target, WidgetUtil::TOUCH_PARTICLE_FILE, false))
            ++handlerRuns;
    });
    scene->addChild(button);
    runScene(scene);

    press(engine::Vec2(210, 190));
    EXPECT_TRUE(button->isEnabled()) << "the target form must not disable the sender";
    engine::ParticleSystemQuad* particle = particleOf(target);
    ASSERT_NE(particle, nullptr) << "the particle should go to the target\n" << dumpScene();
    // The layer sits at the origin, so its node space equals the world space and the touch's x of
    // 210 is expected unconverted.
    EXPECT_FLOAT_EQ(particle->getPosition().x, 210);
    release(engine::Vec2(210, 190));
    EXPECT_EQ(handlerRuns, 1);
}

// The search goes depth first and looks at a node before its children. The tree holds each name
// twice, so that a search in another order returns the wrong one of the pair.
TEST_F(WidgetUtilTest, SeekFindsTheRootFirstAndTheEarlierSubtreeWhateverTheDepth) {
    engine::Node* root = engine::Node::create();
    root->setName("Panel");
    engine::Node* first = engine::Node::create();
    engine::Node* deep = engine::Node::create();
    deep->setName("Button_ok");
    deep->setTag(7);
    engine::Node* second = engine::Node::create();
    second->setName("Button_ok");
    second->setTag(8);
    engine::Node* inner = engine::Node::create();
    inner->setName("Panel");
    root->addChild(first);
    // The unnamed node in between puts `deep` three levels below the root while `second` is one
    // level below. A breadth-first search would therefore return `second`.
    first->addChild(engine::Node::create());
    first->getChildren().at(0)->addChild(deep);
    root->addChild(second);
    second->addChild(inner);

    EXPECT_EQ(WidgetUtil::seekNodeByName(root, "Panel"), root) << "a root named like the query is the answer";
    EXPECT_EQ(WidgetUtil::seekNodeByName(root, "Button_ok"), deep)
        << "the node of the earlier subtree should win over a shallower one in a later subtree";
    EXPECT_EQ(WidgetUtil::seekNodeByTag(root, 8), second);
    // `deep` is reached first and has the right name, but its tag is 7. The search must go on past
    // such a half match until name and tag fit the same node.
    EXPECT_EQ(WidgetUtil::seekNodeByNameTag(root, "Button_ok", 8), second);
    EXPECT_EQ(WidgetUtil::seekNodeByName(root, "missing"), nullptr);
    // A null root gives null, so callers may pass on the result of a failed lookup.
    EXPECT_EQ(WidgetUtil::seekNodeByName(nullptr, "Panel"), nullptr);
    EXPECT_EQ(WidgetUtil::seekFirstSprite(root), nullptr);
}

TEST_F(WidgetUtilTest, WidgetOnlySearchSkipsPlainNodes) {
    Widget* root = Widget::create();
    engine::Node* plain = engine::Node::create();
    Widget* hidden = Widget::create();
    hidden->setName("Text_x");
    // `hidden` has the same name as `text` and comes earlier in the tree, so a search that walked
    // through plain nodes would return it first.
    plain->addChild(hidden);
    root->addChild(plain);
    Widget* panel = Widget::create();
    panel->setName("Panel_base");
    Widget* text = Widget::create();
    text->setName("Text_x");
    panel->addChild(text);
    root->addChild(panel);

    EXPECT_EQ(WidgetUtil::getChildByNameRecursion(root, "Text_x"), text)
        << "a widget below a plain node must not be found";
    EXPECT_EQ(WidgetUtil::getNodeChildByName(root, "Panel_base", "Text_x"), text);
    // "Text_x" does exist below the root. The result must still be null, because the second lookup
    // is confined to the panel and a missing panel ends the search.
    EXPECT_EQ(WidgetUtil::getNodeChildByName(root, "Panel_none", "Text_x"), nullptr);
}

// The limit is 7 points at 160 dpi and grows with the density: 7 * 320 / 160 = 14 points at 320
// dpi. A distance equal to the limit does not count as a move.
TEST_F(WidgetUtilTest, TouchMovedOnlyBeyondTheThreshold) {
    struct Case {
        const char* name;
        int dpi;
        engine::Vec2 offset;
        bool moved;
    };
    // The diagonal case needs the true distance, sqrt(25 + 25) = 7.07, as neither axis alone
    // passes 7. The case of -14 checks that direction does not matter, and 10 points at 320 dpi
    // would be a move at 160.
    const Case cases[] = {
        {"exactly 7 points at 160 dpi", 160, {7, 0}, false},
        {"just over 7 points", 160, {7.01f, 0}, true},
        {"diagonal 5,5 (7.07 points)", 160, {5, 5}, true},
        {"exactly 14 points at 320 dpi", 320, {0, -14}, false},
        {"10 points at 320 dpi", 320, {10, 0}, false},
    };
    for (const Case& c : cases) {
        engine::Device::setDPI(c.dpi);
        engine::Touch touch;
        // The start has to be set before moveTo, because the distance is measured from it.
        touch.setTouchInfo(0, engine::Vec2(100, 100));
        touch.moveTo(engine::Vec2(100, 100) + c.offset);
        EXPECT_EQ(WidgetUtil::isTouchMoved(&touch), c.moved) << c.name;
    }
}

TEST_F(WidgetUtilTest, SwallowingLayerBlocksTheButtonBelow) {
    engine::ui::Button* button = runButtonScene(false);
    engine::Layer* cover = engine::Layer::create();
    cover->setContentSize(engine::Size(640, 1136));
    // Added after the button, so the cover lies above it and is offered the touch first. At 640 x
    // 1136 it also contains the tapped point.
    runningScene()->addChild(cover);
    WidgetUtil::setSwallowTouches(cover);
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(handlerRuns, 0) << "a button below a swallowing layer must not receive the tap";
    EXPECT_TRUE(button->isEnabled());
    // Taking the layer out of the scene must also end its swallowing; a listener left behind would
    // still block the second tap.
    cover->removeFromParent();
    tap(engine::Vec2(320, 568));
    EXPECT_EQ(handlerRuns, 1) << "with the layer gone the button should work again";
}

TEST_F(WidgetUtilTest, ButtonStatusTextNumberAndCascade) {
    engine::ui::Button* button = engine::ui::Button::create();
    // One call switches three separate flags: the bright look, enabled and touch enabled. They are
    // checked one by one so that a failure tells which was missed.
    WidgetUtil::setButtonStatus(button, false);
    EXPECT_FALSE(button->isBright());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isTouchEnabled());
    WidgetUtil::setButtonStatus(button, true);
    EXPECT_TRUE(button->isBright() && button->isEnabled() && button->isTouchEnabled());
    // Nothing to compare: the test passes if a null button is simply ignored.
    WidgetUtil::setButtonStatus(nullptr, true);

    engine::Node* root = engine::Node::create();
    engine::Node* child = engine::Node::create();
    engine::Node* grandChild = engine::Node::create();
    root->addChild(child);
    child->addChild(grandChild);
    WidgetUtil::setCascadeOpacityEnabled(root, true);
    EXPECT_TRUE(grandChild->isCascadeOpacityEnabled()) << "cascading should reach every descendant";

    // Filtering reaches sprites under widgets, not under plain nodes.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    // Made with new, so the test holds a reference of its own to both textures and can still ask
    // them about filtering at the end; the two releases give it back.
    engine::Texture2D* shown = new engine::Texture2D;
    engine::Texture2D* skipped = new engine::Texture2D;
    ASSERT_TRUE(shown->initWithData(pixels.data(), 4, 4) && skipped->initWithData(pixels.data(), 4, 4));
    Widget* panel = Widget::create();
    Widget* inner = Widget::create();
    inner->addChild(engine::Sprite::createWithTexture(shown));
    panel->addChild(inner);
    engine::Node* plainNode = engine::Node::create();
    plainNode->addChild(engine::Sprite::createWithTexture(skipped));
    panel->addChild(plainNode);
    WidgetUtil::setSpriteTextureAliasTexParameters(panel);
    EXPECT_TRUE(shown->isAliased())
        << "a sprite inside nested widgets should get nearest-neighbour filtering";
    EXPECT_FALSE(skipped->isAliased()) << "plain nodes are not walked";
    shown->release();
    skipped->release();

    // The children move, not the node itself: `child` goes from `root` to `newParent` and takes
    // `grandChild` along, while `root` stays behind empty.
    engine::Node* newParent = engine::Node::create();
    WidgetUtil::changeNodeParent(root, newParent);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    ASSERT_EQ(newParent->getChildrenCount(), 1u);
    EXPECT_EQ(newParent->getChildren().at(0), child);
}

TEST_F(WidgetUtilTest, ShopSpriteInsetsByHalfATexel) {
    std::vector<std::uint8_t> pixels(256 * 64 * 4, 255);
    engine::Texture2D* atlas = new engine::Texture2D;
    ASSERT_TRUE(atlas->initWithData(pixels.data(), 256, 64));
    // Edges lie half a texel inside the rectangle, so that filtering does not draw in neighbouring
    // tiles. For x = 0 and width 64 in a 256 wide atlas, left is (2 * 0 + 1) / 512 = 1/512 and
    // right is 1/512 + (2 * 64 - 2) / 512 = 127/512.
    ShopSprite* tile = ShopSprite::createWithTexture(atlas, engine::Rect(0, 0, 64, 64), false);
    ASSERT_NE(tile, nullptr);
    const engine::Quad& quad = tile->getQuad();
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, 1.0f / 512) << "left should be the centre of the first texel";
    EXPECT_FLOAT_EQ(quad.br.texCoords.u, 127.0f / 512) << "right should be the centre of the last texel";
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 1.0f / 128);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 127.0f / 128);

    // A rotated tile lies on its side in the atlas, so its 32 x 16 takes 16 texels across and 32
    // down. Left is (2 * 64 + 1) / 512 = 129/512, right adds 30/512, and bottom is 1/128 + 62/128
    // = 63/128.
    ShopSprite* rotated = ShopSprite::createWithTexture(atlas, engine::Rect(64, 0, 32, 16), true);
    ASSERT_NE(rotated, nullptr);
    EXPECT_FLOAT_EQ(rotated->getQuad().bl.texCoords.u, 129.0f / 512);
    EXPECT_FLOAT_EQ(rotated->getQuad().tl.texCoords.u, 159.0f / 512) << "rotated: right = left + (2h - 2)/2W";
    EXPECT_FLOAT_EQ(rotated->getQuad().br.texCoords.v, 63.0f / 128) << "rotated: bottom = top + (2w - 2)/2H";
    atlas->release();
}

TEST_F(WidgetUtilTest, PicturesByNameFramesGreyAndPixelTest) {
    // 2 x 1: an opaque red pixel, then a transparent one.
    writePng("icon.png", 2, 1, {255, 0, 0, 255, 0, 0, 0, 0});
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layout = engine::Layer::create();
    scene->addChild(layout);
    runScene(scene);  // before the sprites: the frame's end frees what nothing holds

    // The name is given without its extension here, while addFileToSpriteFrame below wants the
    // full file name. Mixing up the two gives null.
    engine::Sprite* icon = QORImage::createSprite("icon");
    ASSERT_NE(icon, nullptr) << "createSprite(\"icon\") should load icon.png";
    EXPECT_EQ(QORImage::createSprite("missing"), nullptr);
    EXPECT_NE(QORImage::createWithImageFile("icon"), nullptr);

    engine::SpriteFrame* frame = QORImage::addFileToSpriteFrame("icon.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon.png"), frame)
        << "the frame should be registered under the file's own name";
    EXPECT_EQ(QORImage::addFileToSpriteFrame("icon"), nullptr) << "no extension is added to the name";

    QORImage::graySprite(icon);
    ASSERT_NE(icon->getGLProgram(), nullptr);
    EXPECT_TRUE(icon->getGLProgram()->isGreyscale());
    // The grey look is a shader program on the sprite, so undoing it means putting a program
    // without greyscale back; the pixels are not touched.
    QORImage::normalSprite(icon);
    EXPECT_FALSE(icon->getGLProgram()->isGreyscale());

    engine::Sprite* grey = QORImage::createGraySprite(icon);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getContentSize().width, 2);

    // isPixelInSprite hangs a render texture on the layout while it draws the sprite. The count
    // taken before shows that none stays behind after a hit or a miss.
    const std::size_t children = layout->getChildrenCount();
    // The points are the centres of the two pixels, 0.5 and 1.5 across, so neither lies on the
    // border between them. Both are inside the sprite's rectangle, and only the alpha tells them
    // apart.
    EXPECT_TRUE(QORImage::isPixelInSprite(layout, icon, engine::Vec2(0.5f, 0.5f)))
        << "the red pixel is opaque";
    EXPECT_FALSE(QORImage::isPixelInSprite(layout, icon, engine::Vec2(1.5f, 0.5f)))
        << "the transparent pixel must be a miss";
    EXPECT_EQ(layout->getChildrenCount(), children) << "the render texture should be removed again";
    EXPECT_FALSE(QORImage::isPixelInSprite(nullptr, icon, engine::Vec2()));
}

}  // namespace
