// The game's side of the engine's application object: sets up the director, the SDKs and the
// game-state manager at launch and runs the splash; stops and resumes everything around background.
#pragma once

#include "engine/system/Application.h"
#include "platform/AttributionSdk.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static void attributionCallbackMethod(const platform::AttributionData& attribution);

private:
    bool m_background = false;
};

// The library's init entry: one line to the system log, then the delegate, which lives as long as
// the process.
AppDelegate* appInitEntry();
