#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "engine/base/MainThread.h"
#include "engine/render/Image.h"
#include "engine/render/RasterRenderer.h"
#include "engine/render/RasterState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/system/FileUtils.h"

namespace engine {

namespace {

constexpr int kChannels = 4;

struct PendingCapture {
    std::function<void(ScreenPixels&&)> callback;
    ScreenPixels picture;
    raster::BoundTarget screen;
    CustomCommand begin;
};

std::vector<std::unique_ptr<PendingCapture>>& pendingCaptures() {
    static std::vector<std::unique_ptr<PendingCapture>> captures;
    return captures;
}

void draw(PendingCapture* capture) {
    Director* director = Director::getInstance();
    const Size pixels = director->getWinSizeInPixels();
    ScreenPixels& picture = capture->picture;
    picture.width = std::max(1, int(pixels.width));
    picture.height = std::max(1, int(pixels.height));
    picture.rgba.resize(std::size_t(picture.width) * picture.height * kChannels);
    capture->screen.target = RasterTarget{picture.rgba.data(), picture.width, picture.height};
    capture->screen.target.clear(Color4B(0, 0, 0, 255));
    const float scale = director->getContentScaleFactor();
    capture->screen.worldToPixels = AffineTransform::scale(scale, scale);
    // The scene is drawn again through a renderer of our own, so colour layers are rasterised too and the
    // picture is complete before the frame's own queue goes on.
    if (Scene* scene = director->getRunningScene()) {
        raster::setScreenTarget(&capture->screen);
        RasterRenderer renderer;
        scene->visit(&renderer, AffineTransform::IDENTITY, 0);
        renderer.render();
        raster::setScreenTarget(nullptr);
    }
}

void finish(PendingCapture* capture) {
    auto callback = std::move(capture->callback);
    ScreenPixels picture = std::move(capture->picture);
    // This runs inside the capture's own command, so the capture is let go of later, on the main-thread
    // queue, never while its command executes.
    auto& captures = pendingCaptures();
    auto it =
        std::find_if(captures.begin(), captures.end(),
                     [capture](const std::unique_ptr<PendingCapture>& c) { return c.get() == capture; });
    if (it != captures.end()) {
        std::shared_ptr<PendingCapture> done(std::move(*it));
        captures.erase(it);
        MainThread::post([done] {});
    }
    if (callback) callback(std::move(picture));
}

bool savePng(const ScreenPixels& picture, const std::string& path) {
    // The buffer is drawn bottom row first; a PNG starts with the top row.
    std::vector<std::uint8_t> topFirst(picture.rgba.size());
    const std::size_t rowBytes = std::size_t(picture.width) * kChannels;
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(picture.rgba.data() + std::size_t(picture.height - 1 - y) * rowBytes, rowBytes,
                    topFirst.data() + std::size_t(y) * rowBytes);
    }
    Image image;
    return image.initWithRawData(topFirst.data(), picture.width, picture.height) && image.saveToFile(path);
}

}  // namespace

void captureScreenPixels(std::function<void(ScreenPixels&&)> callback, std::vector<std::uint8_t> reuse) {
    auto capture = std::make_unique<PendingCapture>();
    capture->callback = std::move(callback);
    capture->picture.rgba = std::move(reuse);
    PendingCapture* raw = capture.get();
    // Lowest global z: the capture starts before anything of the frame is drawn.
    capture->begin.init(-FLT_MAX);
    capture->begin.func = [raw] {
        draw(raw);
        finish(raw);
    };
    pendingCaptures().push_back(std::move(capture));
    Director::getInstance()->getRenderer()->addCommand(&raw->begin);
}

void captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& filename) {
    std::string path = !filename.empty() && filename.front() == '/'
                           ? filename
                           : FileUtils::getInstance()->getWritablePath() + filename;
    captureScreenPixels([callback = std::move(callback), path = std::move(path)](ScreenPixels&& picture) {
        const bool saved = savePng(picture, path);
        if (callback) callback(saved, path);
    });
}

}  // namespace engine
