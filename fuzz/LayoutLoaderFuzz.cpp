// Layout files come from downloaded packs: whatever the bytes, building the tree (nested files
// included), laying it out, drawing it and playing its timeline must neither crash nor leak.
//
// The input holds up to four files separated by NUL bytes (which no JSON text contains): "fuzz.csb",
// then "inner.csb", "a.csb" and "b.csb", all in a temporary folder that is the only search path, beside
// a few pictures, a sprite sheet and a particle file for the records to name.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

namespace {

constexpr const char* kLayoutNames[] = {"fuzz.csb", "inner.csb", "a.csb", "b.csb"};
// The target shows a 640 × 1136 screen at a tenth of its size.
constexpr int kTargetWide = 64;
constexpr int kTargetHigh = 114;
constexpr float kTargetScale = 0.1f;

bool writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool writePicture(const std::string& path, int wide, int high) {
    std::vector<unsigned char> pixels(std::size_t(wide) * high * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 53 + 7);
    engine::Image image;
    return image.initWithRawData(pixels.data(), wide, high) && image.saveToFile(path);
}

struct Folder {
    std::string path;

    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-fuzz-layout-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
        const bool ready =
            writePicture(path + "hit.png", 4, 4) && writePicture(path + "quad.png", 2, 2) &&
            writePicture(path + "sheet.png", 8, 4) &&
            writeFile(path + "sheet.plist",
                      "<plist version=\"1.0\"><dict><key>frames</key><dict>"
                      "<key>sheet/a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                      "<key>sheet/b.png</key><dict><key>frame</key><string>{{4,0},{2,4}}</string>"
                      "<key>rotated</key><true/></dict></dict>"
                      "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                      "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>") &&
            writeFile(path + "burst.plist",
                      "<plist version=\"1.0\"><dict><key>duration</key><real>0.5</real></dict></plist>");
        if (!ready) std::abort();
        engine::FileUtils::getInstance()->setSearchPaths({path});
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : kLayoutNames) {
        const std::size_t cut = rest.find('\0');
        if (!writeFile(folder.path + name, rest.substr(0, cut))) std::abort();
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
