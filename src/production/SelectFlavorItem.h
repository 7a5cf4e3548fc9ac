// One row of the flavour-slot popup: a slot shown locked (with the level that opens it), finished, in
// the making (with its countdown, every frame) or empty. The popup binds the row's buttons; the slot
// record belongs to UserFlavorData, the row owns its layout node.
#pragma once

#include "engine/ui/Layout.h"

struct _USER_FLAVOR_DATA_PARAM;

enum FLAVOR_ROW {
    FLAVOR_ROW_LOCKED = 0,
    FLAVOR_ROW_COMPLETE = 1,
    FLAVOR_ROW_CREATING = 2,
    FLAVOR_ROW_EMPTY = 3,
};

class SelectFlavorItem : public engine::ui::Layout {
public:
    static constexpr const char* LOCKED_FILE = "flavor_slot_closed.csb";
    static constexpr const char* COMPLETE_FILE = "flavor_slot_complete.csb";
    static constexpr const char* CREATING_FILE = "flavor_slot_creating.csb";
    static constexpr const char* EMPTY_FILE = "flavor_slot_empty.csb";
    // The row is this much taller than its background, which sits in the middle.
    static constexpr float ROW_MARGIN = 24.0f;

    static SelectFlavorItem* create();

    // Chooses the kind from the record (null for a slot not unlocked): a slot at or beyond the maximum
    // gets no content.
    void initFlavorSlot(_USER_FLAVOR_DATA_PARAM* record, int index);
    // Each builds its layout node as the row's only content and hands it back (null when it does not
    // load).
    engine::Node* initEmptySlot();
    engine::Node* initLockedSlot();
    engine::Node* initCreatingSlot();
    engine::Node* initCompleteSlot();
    void initSlotNo(engine::Node* node, int index);
    // Only with a record: making, empty, or finished (finishing the record now). The popup binds the new
    // content's buttons.
    void changeSlotType(int kind);
    // The making row's countdown; it turns finished once the completion time has passed.
    void update(float dt) override;

    int getKind() const { return m_kind; }
    int getIndex() const { return m_index; }
    _USER_FLAVOR_DATA_PARAM* getFlavorParam() const { return m_record; }
    void setFlavorParam(_USER_FLAVOR_DATA_PARAM* record) { m_record = record; }
    // The current layout node, or null.
    engine::Node* getSlotNode() const { return m_node; }

protected:
    SelectFlavorItem() = default;

private:
    // Replaces the content with the file's node, numbered, and sizes the row around its background.
    engine::Node* loadSlot(const char* file);
    // The owned recipe's name and icon.
    void showRecipe();
    void showCounter(long seconds);
    void stopCountdown();

    _USER_FLAVOR_DATA_PARAM* m_record = nullptr;
    int m_index = 0;
    int m_kind = FLAVOR_ROW_LOCKED;
    engine::Node* m_node = nullptr;
    bool m_counting = false;
};
