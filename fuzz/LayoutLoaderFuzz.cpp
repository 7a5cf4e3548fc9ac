// Layout files come from downloaded packs: whatever the bytes, building the tree and the timeline must
// neither crash nor leak.
#include <cstddef>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    if (engine::Node* root = engine::studio::LayoutLoader::createNodeFromData(bytes, size, "fuzz.csb")) {
        engine::ui::Helper::doLayout(root);
    }
    if (engine::studio::ActionTimeline* timeline =
            engine::studio::LayoutLoader::createTimelineFromData(bytes, size)) {
        timeline->gotoFrameAndPlay(0, true);
    }
    engine::AutoreleasePool::drain();
    return 0;
}
