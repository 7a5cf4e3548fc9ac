// The first-run registration: a starting avatar, an owner name and a shop name, each checked against the
// server's NG-word list, a confirmation, then a wait until the names are stored and the starting items
// fetched; "Go" marks the player registered and opens the main scene. A layer hosted in a new scene.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "ui/CSNodeReaderBase.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
class Event;
class LayerMultiplex;
class Scene;
class Touch;
namespace ui {
class Widget;
}
}  // namespace engine

class ActivityIndicator;

// The root of the registration's studio pages, made by its registered reader.
class RegisterLayerNode : public engine::Node {};

class RegisterLayerNodeReader : public CSNodeReaderBase<RegisterLayerNodeReader, RegisterLayerNode> {};

class RegisterScene : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static engine::Scene* createScene();
    static RegisterScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    void changeStatus(int page);
    void nextStatus();
    void prevStatus();
    void drawAvatarSelect();
    void checkAvatar(engine::Touch* touch, engine::Event* event);
    bool onAvatarTouchBegan(engine::Touch* touch, engine::Event* event);
    void onAvatarTouchMoved(engine::Touch* touch, engine::Event* event);

    void sendCheckName(char* name);
    void OKWordProcess();
    void NGWordProcess();
    void initInputOwnerName();
    void initInputShopName();
    void editBoxReturn(engine::ui::EditBox* editBox) override;

    void buttonOkEvent(engine::Ref* sender);
    void buttonCancelEvent(engine::Ref* sender);
    void buttonGoEvent(engine::Ref* sender);

    int getPage() const { return m_page; }
    int getAvatar() const { return m_avatar; }
    int getProgress() const { return m_progress; }
    int getDoneMask() const { return m_doneMask; }
    const char* getOwnerName() const { return m_ownerName; }
    const char* getShopName() const { return m_shopName; }
    engine::ui::EditBox* getOwnerEditBox() const { return m_ownerEdit; }
    engine::ui::EditBox* getShopEditBox() const { return m_shopEdit; }

    static constexpr const char* READER_NAME = "RegisterLayerNodeReader";
    static constexpr int PAGE_COUNT = 4;
    static constexpr int DONE_ALL = 127;
    static constexpr std::size_t NAME_SIZE = 32;

private:
    RegisterScene() = default;
    ~RegisterScene() override;

    void bindPage(int page, engine::Node* layout);
    engine::ui::EditBox* replaceTextField(engine::Node* holder);
    void addReplyListener();
    void onReply(engine::EventCustom* event);
    engine::Node* pageNode(int page) const;
    void setOkEnabled(int page, bool enabled);
    bool namesReady() const;

    engine::LayerMultiplex* m_pages = nullptr;
    engine::Node* m_layouts[PAGE_COUNT] = {};
    int m_page = 0;
    int m_avatar = 1;
    int m_nameStep = 0;
    char m_ownerName[NAME_SIZE] = {};
    char m_shopName[NAME_SIZE] = {};
    engine::ui::EditBox* m_ownerEdit = nullptr;
    engine::ui::EditBox* m_shopEdit = nullptr;
    int m_progress = 0;
    int m_doneMask = 0;
    ActivityIndicator* m_indicator = nullptr;
    // Retained, so that a removal by someone else can be seen.
    engine::EventListenerCustom* m_listener = nullptr;
};
