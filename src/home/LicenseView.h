// The legal terms in a web view with an accept button. Accepting stores that the terms were agreed to
// and closes the view; the title then opens the parental gate. Touches below the view are swallowed.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class LicenseView : public engine::Layer {
public:
    static LicenseView* create();
    bool init() override;

    // Only with a view panel: a web view over the whole panel, loading `url`.
    void addWebView(const std::string& url);
    // Runs before the view closes.
    void setAcceptCallback(std::function<void()> callback) { m_acceptCallback = std::move(callback); }
    // Kept for the owner; the view has no way to be cancelled.
    void setCancelCallback(std::function<void()> callback) { m_cancelCallback = std::move(callback); }

    void buttonLicenseEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

protected:
    LicenseView() = default;

private:
    engine::Node* m_root = nullptr;
    engine::Node* m_panel = nullptr;
    std::function<void()> m_acceptCallback;
    std::function<void()> m_cancelCallback;
};
