// Sprite sheets come from downloaded packs: whatever numbers a sheet holds, every frame it adds draws
// into a render texture, plain and flipped, without undefined behaviour or a write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/PropertyList.h"
#include "fuzz/FuzzFiles.h"

namespace {

// The picture is 8 × 4 pixels of 4 bytes, 128 bytes in all, so a sheet can easily claim rectangles
// beyond it.
constexpr int kTextureWide = 8;
constexpr int kTextureHigh = 4;
constexpr int kTargetSide = 16;

// The sheet file and its texture, in a folder of their own.
struct Files {
    // Must stay the first member: the two paths below are built from it, and members initialise in
    // declaration order.
    fuzz::TempFolder folder{"sheet"};
    std::string sheet = folder.path() + "sheet.plist";
    std::string texture = folder.path() + "sheet.png";

    Files() {
        std::vector<unsigned char> pixels(kTextureWide * kTextureHigh * 4);
        // The cast keeps the low 8 bits, so bytes run 11, 48, 85, 122 and wrap at index 7 (270
        // becomes 14). Alpha therefore varies from pixel to pixel.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 37 + 11);
        engine::Image image;
        if (!image.initWithRawData(pixels.data(), kTextureWide, kTextureHigh) || !image.saveToFile(texture))
            std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept until the process exits; later inputs overwrite the sheet
    // but reuse the texture.
    static const Files files;
    fuzz::writeFile(files.sheet, std::string_view(reinterpret_cast<const char*>(data), size));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(files.sheet, files.texture);

    // The cache is asked for frames by name, so the same bytes are parsed again here to learn the
    // names. One it did not add comes back null and is skipped.
    const engine::Value sheet = engine::parsePropertyList(reinterpret_cast<const char*>(data), size);
    if (sheet.getType() == engine::Value::Type::MAP) {
        const engine::ValueMap& top = sheet.asValueMap();
        const auto frames = top.find("frames");
        if (frames != top.end() && frames->second.getType() == engine::Value::Type::MAP) {
            engine::RenderTexture* target = engine::RenderTexture::create(kTargetSide, kTargetSide);
            target->beginWithClear(0, 0, 0, 0);
            for (const auto& entry : frames->second.asValueMap()) {
                engine::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
                if (!frame) continue;
                // Bit 0 flips X and bit 1 flips Y: 0 is plain, 1 is X, 2 is Y and 3 is both.
                for (int flips = 0; flips < 4; ++flips) {
                    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
                    if (!sprite) continue;
                    sprite->setFlippedX(flips & 1);
                    sprite->setFlippedY(flips & 2);
                    sprite->setPosition(engine::Vec2(kTargetSide / 2, kTargetSide / 2));
                    sprite->visit();
                }
            }
            target->end();
            // Rendering comes after the target is closed, and before the frames are removed and
            // the pool drained.
            engine::Director::getInstance()->getRenderer()->render();
        }
    }
    cache->removeSpriteFramesFromFile(files.sheet);
    // Nothing above releases the target or the sprites by hand, so the pool is drained on each
    // input to stop them piling up.
    engine::AutoreleasePool::drain();
    return 0;
}
