// The page view of the home screen's banner: it shows its pages but neither drags nor reacts to clicks,
// and its page operations do nothing, so the banner changes only when the home screen says so. The home
// layer is not owned.
#pragma once

#include "engine/ui/PageView.h"

class HomeBaseLayer;

class BannerPageView : public engine::ui::PageView {
public:
    static BannerPageView* create();
    bool init() override;

    void setHomeLayer(HomeBaseLayer* layer) { m_homeLayer = layer; }
    HomeBaseLayer* getHomeLayer() const { return m_homeLayer; }

    void update(float) override {}
    void onClickEvent(engine::Ref*) {}
    void handleMoveLogic(engine::Touch*) override {}
    void handleReleaseLogic(engine::Touch*) override {}
    void autoScroll(float) override {}
    bool scrollPages(float) override { return true; }
    void scrollToPage(int) override {}

protected:
    BannerPageView() = default;

private:
    HomeBaseLayer* m_homeLayer = nullptr;
};
