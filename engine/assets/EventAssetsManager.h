// One event of an asset-update manager: its code, the overall and per-file percentages, the asset it
// concerns and a message. It names its manager but does not own it.
#pragma once

#include <string>

#include "engine/event/Event.h"

namespace engine {

class AssetsManager;

class EventAssetsManager : public EventCustom {
public:
    enum EventCode {
        ERROR_NO_LOCAL_MANIFEST = 0,
        ERROR_DOWNLOAD_MANIFEST = 1,
        ERROR_PARSE_MANIFEST = 2,
        NEW_VERSION_FOUND = 3,
        ALREADY_UP_TO_DATE = 4,
        UPDATE_PROGRESSION = 5,
        ASSET_UPDATED = 6,
        ERROR_UPDATING = 7,
        UPDATE_FINISHED = 8,
        UPDATE_FAILED = 9,
        ERROR_DECOMPRESS = 10,
    };

    EventAssetsManager(const std::string& eventName, AssetsManager* manager, EventCode code, float percent,
                       float percentByFile, const std::string& assetId, const std::string& message)
        : EventCustom(eventName),
          _manager(manager),
          _code(code),
          _percent(percent),
          _percentByFile(percentByFile),
          _assetId(assetId),
          _message(message) {}

    EventCode getEventCode() const { return _code; }
    // Of this run's assets: received bytes / their total size x 100.
    float getPercent() const { return _percent; }
    float getPercentByFile() const { return _percentByFile; }
    // A pack id, or AssetsManager::VERSION_ID / MANIFEST_ID while a manifest downloads.
    const std::string& getAssetId() const { return _assetId; }
    const std::string& getMessage() const { return _message; }
    AssetsManager* getAssetsManager() const { return _manager; }

private:
    AssetsManager* _manager;
    EventCode _code;
    float _percent;
    float _percentByFile;
    std::string _assetId;
    std::string _message;
};

}  // namespace engine
