/*
 * Takes the player through four pages, with m_page for the page shown, m_nameStep for the names
 * accepted so far and m_progress for the stage of the save. OK on the name page sends both names
 * for checking; two passing replies copy them and turn the page, while a refusal empties both. OK
 * on the confirmation page sends the save and sets m_progress to 1. From there update() works
 * frame by frame: it requests the items, waits until no request is pending, and enables Go if
 * m_doneMask is complete.
 */
#include "scene/RegisterScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "data/UserData.h"
#include "data/UserItemData.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/label/TextMetrics.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "manager/GameManager.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "network/GameConnect.h"
#include "network/ReceiveData.h"
#include "network/ServerAPI.h"
#include "network/ServerAPIRequest.h"
#include "ui/ActivityIndicator.h"
#include "ui/ConnectingLayer.h"
#include "ui/EditBoxUtil.h"
#include "ui/WidgetUtil.h"

namespace {

constexpr int REPLY_LISTENER_PRIORITY = 1;
constexpr int SE_OK = 3;
constexpr int SE_CANCEL = 17;
constexpr int AVATAR_COUNT = 5;
constexpr int EDIT_WIDTH = 240;
constexpr int EDIT_HEIGHT = 34;
// The limit in characters; NAME_SIZE limits bytes as well. Eight characters of three bytes take 24
// and fit into the 31 available, but eight of four bytes take 32, so the last one is cut.
constexpr int NAME_MAX_CHARS = 8;
// The position in this list decides a kind's bit in m_doneMask, so a change here must be matched
// in DONE_ALL.
constexpr int ITEM_KINDS[] = {2, 3, 4, 7, 8, 9};
constexpr int TUTORIAL_VERSION = 2;
constexpr const char* PLISTS[] = {"00_common.plist", "01_register.plist", "01_register_2.plist"};

using engine::ui::Widget;

// Only the plain space counts as blank; a tab or a wide space passes as text.
bool hasNonSpace(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

void setVisibleByName(engine::Node* root, const std::string& name, bool visible) {
    if (engine::Node* node = root ? WidgetUtil::seekNodeByName(root, name) : nullptr)
        node->setVisible(visible);
}

// The owned list of the given kind only; the others keep their records.
void clearItemKind(int kind) {
    if (UserItemDataParams* list = UserItemData::getInstance()->getDataFromCategory(kind)) list->clear();
}

// Bit 0 belongs to the name save, so the kinds start at bit 1: kind 2 gives 2, kind 7 at index 3
// gives 16, kind 9 gives 64. Together with the save they add up to 127, DONE_ALL. An unlisted kind
// gives 0 and changes nothing when merged.
int itemKindBit(int kind) {
    for (int i = 0; i < int(sizeof(ITEM_KINDS) / sizeof(ITEM_KINDS[0])); ++i)
        if (ITEM_KINDS[i] == kind) return 1 << (i + 1);
    return 0;
}

}  // namespace

engine::Scene* RegisterScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (RegisterScene* layer = create()) scene->addChild(layer);
    return scene;
}

RegisterScene* RegisterScene::create() {
    auto* layer = new (std::nothrow) RegisterScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool RegisterScene::init() {
    if (!engine::Layer::init()) return false;
    // This has to come before the first createNode, because the root node of the pages is made by
    // this reader.
    engine::studio::ReaderRegistry::registerType(READER_NAME, &RegisterLayerNodeReader::getInstance);
    m_pages = engine::LayerMultiplex::create();
    if (!m_pages) return false;
    addChild(m_pages);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    for (int n = 1; n <= PAGE_COUNT; ++n) {
        char file[32];
        std::snprintf(file, sizeof(file), "register_layer%02d.csb", n);
        engine::Layer* page = engine::Layer::create();
        if (!page) return false;
        // A layout that fails to load still leaves an empty page, so page numbers keep matching
        // m_layouts. Its entry stays null, and the lookups by name allow for that. File names
        // count from 1 and pages from 0.
        if (engine::Node* layout = engine::studio::LayoutLoader::createNode(file)) {
            WidgetUtil::setNodeSpriteTextureAliasTexParameters(layout, "Panel_bg");
            layout->setContentSize(visible);
            engine::ui::Helper::doLayout(layout);
            page->addChild(layout);
            m_layouts[n - 1] = layout;
            bindPage(n - 1, layout);
        }
        page->setContentSize(visible);
        page->setTag(n - 1);
        m_pages->addLayer(page);
    }
    // These calls need the edit boxes and the OK button that bindPage has just set up. They leave
    // OK on the name page disabled until something is typed.
    initInputOwnerName();
    initInputShopName();
    changeStatus(0);
    drawAvatarSelect();
    // update() drives the save, so without this m_progress would never move past 1.
    scheduleUpdate();
    return true;
}

void RegisterScene::bindPage(int page, engine::Node* layout) {
    // Returns the button so that a page can set its starting state, or null if the layout has none
    // of that name. The sound and the handler run only when a touch ends on the button.
    auto bind = [this, layout](const char* name, void (RegisterScene::*handler)(engine::Ref*), int se) {
        auto* button = WidgetUtil::seekWidget<Widget>(layout, name);
        // The cast gives both returns the same type, which the lambda needs because its return
        // type is deduced.
        if (!button) return static_cast<Widget*>(nullptr);
        button->addTouchEventListener([this, handler, se](engine::Ref* sender, Widget::TouchEventType type) {
            if (!WidgetUtil::isTouchEnded(sender, type)) return;
            SoundManager::PlaySE(se, false);
            (this->*handler)(sender);
        });
        return button;
    };
    switch (page) {
        case 0: {
            bind("Button_ok", &RegisterScene::buttonOkEvent, SE_OK);
            auto* panel = WidgetUtil::seekWidget<Widget>(layout, "Panel_select_avater");
            if (!panel) break;
            // The panel passes touches on, so that it does not keep them from the other widgets
            // while the listener below follows the finger.
            panel->setPropagateTouchEvents(true);
            panel->setSwallowTouches(false);
            auto* listener = engine::EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
                return onAvatarTouchBegan(t, e);
            };
            listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onAvatarTouchMoved(t, e); };
            panel->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, panel);
            break;
        }
        case 1:
            m_ownerEdit = replaceTextField(WidgetUtil::seekNodeByName(layout, "01_default_0001"));
            m_shopEdit = replaceTextField(WidgetUtil::seekNodeByName(layout, "01_default_0006"));
            bind("Button_ok", &RegisterScene::buttonOkEvent, SE_OK);
            bind("Button_return", &RegisterScene::buttonCancelEvent, SE_CANCEL);
            break;
        case 2:
            if (Widget* ok = bind("Button_ok", &RegisterScene::buttonOkEvent, SE_OK)) ok->setEnabled(true);
            bind("Button_return", &RegisterScene::buttonCancelEvent, SE_CANCEL);
            break;
        case 3:
            // Go stays disabled until update() has seen the save and all the items arrive.
            if (Widget* go = bind("Button_go", &RegisterScene::buttonGoEvent, SE_OK)) go->setEnabled(false);
            break;
        default:
            break;
    }
}

// The box reports to this scene as its delegate, which is how editBoxReturn comes to be called.
engine::ui::EditBox* RegisterScene::replaceTextField(engine::Node* holder) {
    if (!holder) return nullptr;
    EditBoxUtil::Options options;
    options.size = engine::Size(EDIT_WIDTH, EDIT_HEIGHT);
    options.maxLength = NAME_MAX_CHARS;
    return EditBoxUtil::replaceTextField(
        WidgetUtil::seekWidget<engine::ui::TextField>(holder, "TextField_input"), options, this);
}

void RegisterScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    addReplyListener();
}

// The new listener is registered and retained before the old reference is released. Holding a
// reference keeps isRegistered() callable after someone else has removed the listener, and
// update() depends on that.
void RegisterScene::addReplyListener() {
    auto* listener = engine::EventListenerCustom::create(
        EVENT_PHP_COMPLETED, [this](engine::EventCustom* event) { onReply(event); });
    if (!listener) return;
    listener->setOwner(this);
    getEventDispatcher()->addEventListenerWithFixedPriority(listener, REPLY_LISTENER_PRIORITY);
    listener->retain();
    if (m_listener) m_listener->release();
    m_listener = listener;
}

RegisterScene::~RegisterScene() {
    if (m_listener) m_listener->release();
}

void RegisterScene::onExit() {
    // This drops every listener for the reply event, not just this scene's. The retained reference
    // is left for the destructor.
    getEventDispatcher()->removeCustomEventListeners(EVENT_PHP_COMPLETED);
    engine::Layer::onExit();
}

// Hidden pages are used too: OKWordProcess writes to page 2 while page 1 is showing. The page
// container must therefore keep all its pages alive.
engine::Node* RegisterScene::pageNode(int page) const {
    return page >= 0 && page < PAGE_COUNT ? m_layouts[page] : nullptr;
}

void RegisterScene::setOkEnabled(int page, bool enabled) {
    if (auto* ok = WidgetUtil::seekWidget<Widget>(pageNode(page), "Button_ok")) ok->setEnabled(enabled);
}

// A page out of range is ignored. The portrait on the new page is refreshed here, so later pages
// show the avatar picked on the first.
void RegisterScene::changeStatus(int page) {
    if (page < 0 || page >= PAGE_COUNT) return;
    m_page = page;
    m_pages->switchTo(page);
    for (int n = 1; n <= AVATAR_COUNT; ++n)
        setVisibleByName(pageNode(page), "Sprite_ava" + std::to_string(n), n == m_avatar);
}

// Stays on the last page instead of running past it, as prevStatus stays on the first.
void RegisterScene::nextStatus() {
    changeStatus(m_page + 1 < PAGE_COUNT ? m_page + 1 : PAGE_COUNT - 1);
}

void RegisterScene::prevStatus() {
    changeStatus(m_page > 0 ? m_page - 1 : 0);
}

void RegisterScene::drawAvatarSelect() {
    for (int n = 1; n <= AVATAR_COUNT; ++n) {
        setVisibleByName(pageNode(0), "Sprite_ava" + std::to_string(n) + "_on", n == m_avatar);
        setVisibleByName(pageNode(0), "Sprite_ava" + std::to_string(n) + "_off", n != m_avatar);
    }
}

void RegisterScene::checkAvatar(engine::Touch* touch, engine::Event* event) {
    if (!touch || !event || !event->getCurrentTarget()) return;
    // The touch is moved into the panel's coordinates, because a bounding box is given in those of
    // the node's parent. The test therefore relies on the avatar sprites being placed directly in
    // the panel.
    const engine::Vec2 point = event->getCurrentTarget()->convertToNodeSpace(touch->getLocation());
    for (int n = 1; n <= AVATAR_COUNT; ++n) {
        engine::Node* on = WidgetUtil::seekNodeByName(pageNode(0), "Sprite_ava" + std::to_string(n) + "_on");
        // The "on" sprite is the hit area even while it is hidden. The first match wins, and a
        // touch that hits none keeps the current choice.
        if (on && on->getBoundingBox().containsPoint(point)) {
            m_avatar = n;
            break;
        }
    }
    drawAvatarSelect();
}

bool RegisterScene::onAvatarTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Returning false refuses the touch, so no move events follow on the other pages.
    if (m_page != 0) return false;
    checkAvatar(touch, event);
    return true;
}

void RegisterScene::onAvatarTouchMoved(engine::Touch* touch, engine::Event* event) {
    checkAvatar(touch, event);
}

// The name travels as the request's condition text. The body is freed right after send, under the
// same rule as any createParam buffer.
void RegisterScene::sendCheckName(char* name) {
    char* body = ServerAPIRequest::createParam(API_CHECK_NAME, nullptr, name, 0);
    if (!body) return;
    GameConnect::getInstance()->send(GameConnect::getServerAPIUrl(), body);
    std::free(body);
}

// Runs once for each passing reply and goes by count, not by content: the first accepts the owner
// name, the second the shop name and turns the page. If one of the two is refused, the count
// reaches only 1 and the page stays. Replies that arrive after the player has left the page are
// ignored.
void RegisterScene::OKWordProcess() {
    if (m_page != 1) return;
    auto accept = [this](engine::ui::EditBox* box, char(&name)[NAME_SIZE], const char* textName) {
        const std::string text = box ? box->getText() : std::string();
        // One byte is kept back for the terminator, and the copy is cut to the same length that
        // buttonOkEvent used for the check.
        const std::size_t length = engine::cutLength(text, sizeof(name) - 1);
        std::memcpy(name, text.data(), length);
        name[length] = '\0';
        if (auto* text = WidgetUtil::seekWidget<engine::ui::Text>(pageNode(2), textName))
            text->setString(name);
    };
    if (m_nameStep == 0) {
        accept(m_ownerEdit, m_ownerName, "Text_ownername");
        m_nameStep = 1;
    } else if (m_nameStep == 1) {
        accept(m_shopEdit, m_shopName, "Text_shopname");
        m_nameStep = 2;
    }
    if (m_nameStep == 2) nextStatus();
}

// The reply does not say which name was refused, so both are emptied and have to be typed again.
void RegisterScene::NGWordProcess() {
    if (m_page != 1) return;
    initInputOwnerName();
    initInputShopName();
}

void RegisterScene::initInputOwnerName() {
    m_ownerName[0] = '\0';
    if (m_ownerEdit) m_ownerEdit->setText("");
    setOkEnabled(1, false);
}

void RegisterScene::initInputShopName() {
    m_shopName[0] = '\0';
    if (m_shopEdit) m_shopEdit->setText("");
    setOkEnabled(1, false);
}

// Both boxes must exist and hold more than spaces; one filled name is not enough to enable OK.
bool RegisterScene::namesReady() const {
    return m_ownerEdit && m_shopEdit && hasNonSpace(m_ownerEdit->getText()) &&
           hasNonSpace(m_shopEdit->getText());
}

void RegisterScene::editBoxReturn(engine::ui::EditBox*) {
    setOkEnabled(1, namesReady());
}

void RegisterScene::buttonOkEvent(engine::Ref* sender) {
    if (m_page == 0) {
        nextStatus();
    } else if (m_page == 1) {
        // The count starts again with each press, so a pass left over from an earlier refused
        // attempt does not count towards this one.
        m_nameStep = 0;
        // What is checked is what will be shown and saved: the input cut to a name's bytes, between
        // characters.
        for (engine::ui::EditBox* box : {m_ownerEdit, m_shopEdit}) {
            std::string text = box ? box->getText() : std::string();
            text.resize(engine::cutLength(text, NAME_SIZE - 1));
            if (box && box->getText() != text) box->setText(text);
            // The owner name goes first, matching the order in which OKWordProcess accepts them.
            // data() on a non-const string gives the writable pointer that sendCheckName takes.
            sendCheckName(text.data());
        }
    } else if (m_page == 2 && m_progress == 0) {
        UserData* user = UserData::getInstance();
        user->setOwnerName(m_ownerName);
        user->setShopName(m_shopName);
        if (ConnectingLayer* overlay = ConnectingLayer::create()) {
            overlay->setCallback([this](ReceiveData* reply) {
                if (reply && reply->getErrorId() > 0) {
                    GameManager::getInstance()->showConnectError();
                } else {
                    m_doneMask |= 1;
                }
            });
            addChild(overlay);
        }
        // The mask is cleared before setName sends the request; clearing it afterwards could wipe
        // the bit of an answer already in.
        m_doneMask = 0;
        m_progress = 1;
        user->setName(m_ownerName, m_shopName, m_avatar);
        nextStatus();
    }
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(true);
}

// Going back from the names keeps what was typed. Going back from the confirmation empties both
// names, which disables OK until they are entered again. Either way the count of accepted names
// returns to 0.
void RegisterScene::buttonCancelEvent(engine::Ref* sender) {
    if (m_page == 1) {
        changeStatus(0);
        m_nameStep = 0;
    } else if (m_page == 2) {
        initInputOwnerName();
        initInputShopName();
        changeStatus(1);
        m_nameStep = 0;
        if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(true);
    }
}

// The registration and the tutorial version are stored before the scene changes, and the sprite
// frames of these pages are dropped because the main scene comes next.
void RegisterScene::buttonGoEvent(engine::Ref*) {
    GameManager* manager = GameManager::getInstance();
    manager->Regitered();
    LocalSaveData::getInstance()->saveIntegerData(LOCAL_KEY_TUTORIAL_VERSION, TUTORIAL_VERSION);
    for (const char* plist : PLISTS)
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    manager->ChangeScene(nullptr, SCENE_MAIN, 0);
}

// Each stage takes at least one frame: 1 shows the indicator, 2 sends the item requests, 3 waits,
// 4 unlocks Go, and 0 and 5 do nothing.
void RegisterScene::update(float) {
    switch (m_progress) {
        case 1:
            if ((m_indicator = ActivityIndicator::createIndicator())) {
                m_indicator->startAnimation(this);
                const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
                const engine::Size size = m_indicator->getLayerSize();
                m_indicator->setPosition((visible.width - size.width) / 2,
                                         (visible.height - size.height) / 2);
            }
            m_progress = 2;
            break;
        case 2:
            // A save answered before this frame closed its overlay, which takes every reply listener.
            if (!m_listener || !m_listener->isRegistered()) addReplyListener();
            for (const int kind : ITEM_KINDS) {
                // The old records are emptied before the request goes out, so they are gone by the
                // time the reply is loaded.
                clearItemKind(kind);
                GameConnect::getInstance()->requestUserItemSub(kind);
            }
            m_progress = 3;
            break;
        case 3:
            // The mask is judged only when nothing is pending. A missing bit then means that an
            // answer failed or came back empty, not that it is late.
            if (!GameConnect::getInstance()->isConnectFinished()) break;
            if (m_doneMask == DONE_ALL) {
                m_progress = 4;
            } else {
                GameManager::getInstance()->showConnectError();
                m_progress = 0;
            }
            break;
        case 4:
            if (auto* go = WidgetUtil::seekWidget<Widget>(pageNode(3), "Button_go")) go->setEnabled(true);
            // The indicator may be null if it could not be created in stage 1; Go is enabled all
            // the same.
            if (m_indicator) {
                m_indicator->stopAnimation();
                m_indicator->removeFromParent();
                m_indicator = nullptr;
            }
            m_progress = 5;
            break;
        default:
            break;
    }
}

// Owns the reply and deletes it on return. Here the answers turn into page changes or bits of
// m_doneMask, which update() reads later.
void RegisterScene::onReply(engine::EventCustom* event) {
    const std::unique_ptr<ReceiveData> reply = takeReply(event);
    if (!reply) return;
    switch (reply->getPhpId()) {
        case API_CHECK_NAME:
            // A check that failed or came back empty decides nothing, so the name is not let through.
            if (reply->getErrorId() != 0 || reply->size() < 1 || GameManager::getInstance()->hasNGString()) {
                NGWordProcess();
            } else {
                OKWordProcess();
            }
            break;
        case API_GET_USER_ITEM:
            // The kind is read from the first row, so an empty reply sets no bit and that kind
            // counts as not fetched.
            if (reply->getErrorId() == 0 && reply->size() >= 1 && reply->getParam(0))
                m_doneMask |= itemKindBit(reply->getParam(0)->value[1]);
            break;
        case API_SET_NAME:
            // This is the same bit that the overlay's callback sets; merging it twice changes
            // nothing.
            if (reply->getErrorId() == 0 && reply->size() >= 1) m_doneMask |= 1;
            break;
        default:
            break;
    }
}
