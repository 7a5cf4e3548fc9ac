// What the tests of the in-app web pages read: the page a view panel shows.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/WebView.h"

namespace webpages {

// The URL of the panel's one web view; "" without one (or with more than one).
inline std::string pageIn(const engine::Node* panel) {
    if (!panel || panel->getChildrenCount() != 1) return "";
    auto* web = dynamic_cast<engine::ui::WebView*>(panel->getChildren().at(0));
    return web ? web->getURL() : "";
}

}  // namespace webpages
