// A tile of the blend screen: an owned item dropped into one of the two material panels, or the recipe a
// blend would make, with its picture and count. Owns its layout; the records belong to the tables.
#pragma once

#include "engine/scene/Node.h"

struct _ICE_RECIPE_MASTER_DATA_PARAM;
struct _USER_ITEM_DATA_PARAM;

namespace engine::ui {
class Text;
}

class FlavorBlendItemNode : public engine::Node {
public:
    static constexpr const char* LAYOUT_FILE = "flavor_blend_item.csb";
    static constexpr const char* PICTURE_NAME = "FlavorBlendItemSpriteName";
    // Counts below this are not shown on a result tile: no blend takes fewer units.
    static constexpr int SHOWN_BLEND_MIN = 100;

    static FlavorBlendItemNode* create();
    bool init() override;

    // Null leaves the tile empty.
    void initItemData(_USER_ITEM_DATA_PARAM* item);
    // The recipe's picture with the count set before (setBlendNumber).
    void initItemDataFromRecipe(_ICE_RECIPE_MASTER_DATA_PARAM* recipe);
    void setBlendNumber(int count);
    // Shows the kept item's owned count again.
    void reInitItemNumber();

    int getItemKind() const { return m_kind; }
    int getItemId() const { return m_id; }
    int getItemNum() const { return m_count; }
    _USER_ITEM_DATA_PARAM* getItemParam() const { return m_item; }
    _ICE_RECIPE_MASTER_DATA_PARAM* getRecipe() const { return m_recipe; }

protected:
    FlavorBlendItemNode() = default;

private:
    void addPicture();
    void showCount();

    engine::Node* m_root = nullptr;
    engine::Node* m_panelImage = nullptr;
    engine::ui::Text* m_textNumber = nullptr;
    _USER_ITEM_DATA_PARAM* m_item = nullptr;
    _ICE_RECIPE_MASTER_DATA_PARAM* m_recipe = nullptr;
    int m_id = 0;
    int m_kind = 0;
    int m_count = 0;
};
