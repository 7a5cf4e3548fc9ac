// Sprite sheets come from downloaded packs: whatever numbers a sheet holds, every frame it adds draws
// into a render texture, plain and flipped, without undefined behaviour or a write out of bounds.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/PropertyList.h"

namespace {

constexpr int kTextureWide = 8;
constexpr int kTextureHigh = 4;
constexpr int kTargetSide = 16;

// A folder of its own for the sheet file and its texture, removed when the run ends.
struct Files {
    std::string folder;
    std::string sheet;
    std::string texture;

    Files() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-fuzz-sheet-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        sheet = folder + "/sheet.plist";
        texture = folder + "/sheet.png";
        std::vector<unsigned char> pixels(kTextureWide * kTextureHigh * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 37 + 11);
        engine::Image image;
        if (!image.initWithRawData(pixels.data(), kTextureWide, kTextureHigh) || !image.saveToFile(texture))
            std::abort();
    }
    ~Files() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

bool writeSheet(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Files files;
    if (!writeSheet(files.sheet, data, size)) std::abort();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(files.sheet, files.texture);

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
            engine::Director::getInstance()->getRenderer()->render();
        }
    }
    cache->removeSpriteFramesFromFile(files.sheet);
    engine::AutoreleasePool::drain();
    return 0;
}
