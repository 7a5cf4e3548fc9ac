// A headless particle system: it emits and draws nothing, but keeps its file's duration, becomes
// inactive when that has passed or when stopped, and can remove itself then. Owns its settings only.
#pragma once

#include <string>

#include "engine/base/BlendFunc.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystemQuad : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;

    // Null when the file is missing or not a dictionary.
    static ParticleSystemQuad* create(const std::string& plist);

    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // Inactive at the next update.
    void stopSystem() { _stopRequested = true; }
    void resetSystem();
    bool isActive() const { return _active; }
    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    const std::string& getFile() const { return _file; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void onEnter() override;
    void update(float dt) override;

protected:
    ParticleSystemQuad();
    bool initWithFile(const std::string& plist);

    std::string _file;
    float _duration = DURATION_INFINITY;
    // Microseconds, so that frame times add up exactly.
    long long _elapsedMicros = 0;
    bool _active = true;
    bool _stopRequested = false;
    bool _autoRemoveOnFinish = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
