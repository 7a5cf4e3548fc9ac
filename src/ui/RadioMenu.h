// The game's tab bar: a menu of picture items of which exactly one is shown selected. A press shows the
// tab under the finger, a release over it (or over no tab) makes it the selected tab and runs its
// callback; touches may be limited to a node's rectangle. Items are its children; the limit node is not
// owned.
#pragma once

#include <cstdarg>

#include "engine/menu/Menu.h"

class RadioMenu : public engine::Menu {
public:
    static constexpr const char* TAB_ITEM_NAME = "TabItem";

    // The list ends with nullptr.
    static RadioMenu* create(engine::MenuItem* item, ...);
    static RadioMenu* createWithItem(engine::MenuItem* item);
    static RadioMenu* createWithItems(engine::MenuItem* first, va_list rest);
    static RadioMenu* createWithArray(const engine::Vector<engine::MenuItem*>& items);

    bool init() override;
    bool initWithArray(const engine::Vector<engine::MenuItem*>& items) override;

    // Shows the tab named "TabItem" with that tag as the selected one, without running its callback;
    // nothing when no tab has the tag.
    void setSelected(int tag);
    // Sets the selected tab without changing what is shown.
    void setSelectedItem_(engine::MenuItem* item) { m_selectedItem = item; }
    // Touches that begin outside the node's own rectangle are refused; null lifts the limit.
    void setTouchlimit(engine::Node* node);
    bool isInTouchLimit(engine::Touch* touch) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void removeChild(engine::Node* child, bool cleanup = true) override;

protected:
    RadioMenu() = default;

private:
    // Shows the selected tab again after a press that changed nothing.
    void restoreSelection();

    engine::MenuItem* m_selectedItem = nullptr;
    engine::Node* m_touchLimitNode = nullptr;
    bool m_touchLimit = false;
    engine::MenuItem* m_trackedItem = nullptr;
    bool m_touchInProgress = false;
};
