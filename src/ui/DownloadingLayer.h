// The download wait overlay: fetches one file with an HTTP GET, hands its bytes to the screen's callback
// and removes itself. It owns its listener of "EVENT_DOWNLOAD_COMPLETED_<file name>".
#pragma once

#include <functional>
#include <string>

#include "ui/ConnectingBaseLayer.h"

namespace engine {
class Data;
}

class DownloadingLayer : public ConnectingBaseLayer {
public:
    // Called with the body, or with null when the transfer failed. The buffer is freed after the call.
    using Callback = std::function<void(engine::Data*)>;

    static DownloadingLayer* create();
    // False for an empty url; otherwise the GET is under way and the overlay stays alive until its
    // response.
    bool download(const char* url, Callback callback);
    void setCallback(Callback callback) { m_callback = std::move(callback); }
    const std::string& getEventName() const { return m_eventName; }

    bool init() override;
    void onExit() override;

protected:
    DownloadingLayer() = default;

private:
    static constexpr int LISTENER_PRIORITY = 1;

    void onDownloaded(engine::Data* data);
    void onFailed();

    Callback m_callback;
    std::string m_eventName;
};
