// What the tests of the start-up road share: the initial data load's catalogue order, the error popups'
// titles, and typing into an edit box as a player would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "tests/support/EngineFixture.h"
#include "ui/ErrorPopup.h"

namespace startuproad {

// The 22 catalogues of the initial data load, sent together in this order.
inline const std::vector<int> MASTER_ORDER = {1230, 1000, 1120, 1140, 1160, 1150, 1350, 1300,
                                              1260, 1340, 1060, 1280, 1030, 1220, 1180, 1320,
                                              1390, 1400, 1410, 1420, 1440, 1460};

// The title pictures of the error popups.
constexpr const char* CONNECT_ERROR_TITLE = "00_common_2/00_common_2_0001.png";
constexpr const char* APP_UPDATE_TITLE = "00_common_2/00_common_2_0002.png";
constexpr const char* MAINTENANCE_TITLE = "00_common_2/00_common_2_0003.png";

inline void type(engine::ui::EditBox* box, const std::string& text) {
    ASSERT_NE(box, nullptr);
    box->beginEditing();
    box->setText("");
    box->typeText(text);
    box->endEditing(true);
}

// The error popup on the layer (the topmost when several are stacked), or null.
inline ErrorPopup* errorPopup(engine::Node* layer) {
    if (!layer) return nullptr;
    ErrorPopup* found = nullptr;
    for (engine::Node* child : layer->getChildren())
        if (auto* popup = dynamic_cast<ErrorPopup*>(child)) found = popup;
    return found;
}

// The title picture of the layer's error popup, "" without one.
inline std::string popupTitle(engine::Node* layer) {
    ErrorPopup* popup = errorPopup(layer);
    if (!popup) return "";
    auto* image = dynamic_cast<engine::ui::ImageView*>(qor::test::findNode(popup, "Image_title"));
    return image ? image->getTextureFile() : "?";
}

}  // namespace startuproad
