// The initial data load: every master catalogue at once, then the player's data one request at a time,
// each sent when nothing is pending; then registration on the first run, else the main scene. The
// replies load their tables through the router; the scene only counts them and deletes them. A layer
// hosted in a new scene.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class EventCustom;
class EventListenerCustom;
class Scene;
}  // namespace engine

class ReceiveData;

class InitDataScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static InitDataScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void initData();
    void requestMasterSelect();
    void requestMasterSelectSub(int apiId);
    // The text is not sent.
    void requestBuildVersionSelect(const char* text);
    void requestUserItemSub(int kind);
    void requestDecoSelect();
    // Sends nothing for a step that a friend visit leaves out.
    void initUserData(int step);
    void checkFinshedProcess();

    void requestLogin();
    void requestUserMake();
    void requestShopRootSelect();

    // The player-data steps; the one after the last finishes.
    static constexpr int FIRST_USER_STEP = 1;
    static constexpr int LAST_USER_STEP = 21;

    // Whether the showcase and the stock have checked their ices in this process.
    static bool isIceDataChecked() { return s_iceDataChecked; }
    static void resetIceDataChecked() { s_iceDataChecked = false; }

private:
    InitDataScene() = default;

    void onReply(engine::EventCustom* event);
    void sendNextStep();
    // A reply without an API id, or one that flags maintenance or an app update, ends the load.
    static bool endsTheLoad(const ReceiveData& reply);
    void stopLoading();
    static bool isSkippedStep(int step);
    static void sendRequest(int apiId, const char* update, const char* where);

    inline static bool s_iceDataChecked = false;

    bool m_loading = true;
    int m_step = 0;
};
