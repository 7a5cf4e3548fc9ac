// A layer of menu items: its own swallowing touch listener selects the item under the finger, follows
// it while moving and activates it on release. Items are its children.
#pragma once

#include <cstdarg>

#include "engine/base/Vector.h"
#include "engine/scene/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    // The list ends with nullptr.
    static Menu* create(MenuItem* item, ...);
    static Menu* create();
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithItems(MenuItem* first, va_list rest);

    bool init() override;
    // Window size, centred, items added with z = their index, and the menu's own touch listener.
    virtual bool initWithArray(const Vector<MenuItem*>& items);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    // Side by side about x = 0: widths × scale X with padding between.
    void alignItemsHorizontallyWithPadding(float padding);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void removeChild(Node* child, bool cleanup = true) override;
    ~Menu() override;

protected:
    Menu() = default;
    // Children in reverse order: the first visible, enabled item holding the touch.
    virtual MenuItem* getItemForTouch(Touch* touch);
    bool isAncestorsVisible() const;

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace engine
