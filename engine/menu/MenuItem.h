// Menu entries: a node with a callback run on activation, selected and enabled states; the sprite kind
// shows a normal, selected or disabled picture (its children). Owns its callback.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

class MenuItem : public Node {
public:
    using ccMenuCallback = std::function<void(Ref*)>;

    static MenuItem* create(const ccMenuCallback& callback = nullptr);

    // Runs the callback when enabled, with this item retained.
    virtual void activate();
    // Called by the menu when the finger comes onto the item. The base only records the state;
    // kinds with a picture override it to refresh what is shown.
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    // A disabled item is passed over by the menu's touch search and ignores activate(). The
    // selected mark is left as it is.
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item's rectangle in its parent's space.
    Rect rect() const;
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }

protected:
    MenuItem();
    bool initWithCallback(const ccMenuCallback& callback);

    // May be empty, in which case activate() does nothing.
    ccMenuCallback _callback;
    bool _selected = false;
    bool _enabled = true;
};

// Its size comes from the normal image alone, so a selected or disabled image of another size does
// not change the touch area.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const ccMenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The getters return null for an empty slot.
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    // These three overrides update the base state first and then the images, which are chosen from
    // that state.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback);
    void updateImagesVisibility();
    // The one place that writes the slots, keeping them in step with the child list.
    void replaceImage(Node*& slot, Node* image);

    // Plain pointers to children of this item; null means that state has no image of its own.
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

// Adds no state of its own; after creation it behaves as a sprite item.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const ccMenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
};

}  // namespace engine
