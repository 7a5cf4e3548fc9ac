/*
 * Creates the banner's page view in two steps, construction then init, where the base must succeed
 * before the click listener is added.
 */
#include "ui/BannerPageView.h"

#include <new>

#include "engine/render/Factory.h"

BannerPageView* BannerPageView::create() {
    return engine::finishCreate(new (std::nothrow) BannerPageView(),
                                [](BannerPageView* view) { return view->init(); });
}

bool BannerPageView::init() {
    if (!PageView::init()) return false;
    m_homeLayer = nullptr;
    addClickEventListener([this](engine::Ref* sender) { onClickEvent(sender); });
    return true;
}
