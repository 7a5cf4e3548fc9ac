// Layout files come from downloaded packs: whatever the bytes, building the tree (nested files
// included), laying it out, drawing it and playing its timeline must neither crash nor leak.
//
// The input holds up to four files separated by NUL bytes (which no JSON text contains): "fuzz.csb",
// then "inner.csb", "a.csb" and "b.csb", all in a temporary folder that is the only search path, beside
// a few pictures, a sprite sheet and a particle file for the records to name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Layout.h"
#include "fuzz/FuzzFiles.h"

namespace {

constexpr const char* kLayoutNames[] = {"fuzz.csb", "inner.csb", "a.csb", "b.csb"};
// The target shows a 640 × 1136 screen at a tenth of its size.
constexpr int kTargetWide = 64;
constexpr int kTargetHigh = 114;
constexpr float kTargetScale = 0.1f;

bool writePicture(const std::string& path, int wide, int high) {
    std::vector<unsigned char> pixels(std::size_t(wide) * high * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 53 + 7);
    engine::Image image;
    return image.initWithRawData(pixels.data(), wide, high) && image.saveToFile(path);
}

// The folder of the layouts and what they name, the only search path.
struct Folder {
    fuzz::TempFolder folder{"layout"};
    const std::string& path = folder.path();

    Folder() {
        if (!writePicture(path + "hit.png", 4, 4) || !writePicture(path + "quad.png", 2, 2) ||
            !writePicture(path + "sheet.png", 8, 4)) {
            std::abort();
        }
        fuzz::writeFile(path + "sheet.plist",
                        "<plist version=\"1.0\"><dict><key>frames</key><dict>"
                        "<key>sheet/a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                        "<key>sheet/b.png</key><dict><key>frame</key><string>{{4,0},{2,4}}</string>"
                        "<key>rotated</key><true/></dict></dict>"
                        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                        "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
        fuzz::writeFile(path + "burst.plist",
                        "<plist version=\"1.0\"><dict><key>duration</key><real>0.5</real></dict></plist>");
        engine::FileUtils::getInstance()->setSearchPaths({path});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : kLayoutNames) {
        const std::size_t cut = rest.find('\0');
        fuzz::writeFile(folder.path + name, rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }

    if (engine::Node* root = engine::studio::LayoutLoader::createNode(kLayoutNames[0])) {
        engine::ui::Helper::doLayout(root);
        engine::RenderTexture* target = engine::RenderTexture::create(kTargetWide, kTargetHigh);
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        target->beginWithClear(0, 0, 0, 0);
        root->visit(renderer, engine::AffineTransform::scale(kTargetScale, kTargetScale), 0);
        target->end();
        renderer->render();
    }
    if (engine::studio::ActionTimeline* timeline =
            engine::studio::LayoutLoader::createTimeline(kLayoutNames[0]))
        timeline->gotoFrameAndPlay(0, true);
    engine::AutoreleasePool::drain();
    // Sheets named by one input must not be found by the next.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    return 0;
}
