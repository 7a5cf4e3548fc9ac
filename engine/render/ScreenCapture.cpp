#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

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
    std::function<void(bool, const std::string&)> callback;
    std::string path;
    std::vector<std::uint8_t> pixels;
    raster::BoundTarget screen;
    CustomCommand begin;
};

std::vector<std::unique_ptr<PendingCapture>>& pendingCaptures() {
    static std::vector<std::unique_ptr<PendingCapture>> captures;
    return captures;
}

void finishCapture(PendingCapture* capture) {
    raster::setScreenTarget(nullptr);
    const int width = capture->screen.target.width;
    const int height = capture->screen.target.height;
    // The buffer is drawn bottom row first; a PNG starts with the top row.
    std::vector<std::uint8_t> topFirst(capture->pixels.size());
    const std::size_t rowBytes = std::size_t(width) * kChannels;
    for (int y = 0; y < height; ++y) {
        std::copy_n(capture->pixels.data() + std::size_t(height - 1 - y) * rowBytes, rowBytes,
                    topFirst.data() + std::size_t(y) * rowBytes);
    }
    Image image;
    const bool saved =
        image.initWithRawData(topFirst.data(), width, height) && image.saveToFile(capture->path);
    auto callback = std::move(capture->callback);
    auto path = capture->path;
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
    if (callback) callback(saved, path);
}

}  // namespace

void captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& filename) {
    auto capture = std::make_unique<PendingCapture>();
    capture->callback = std::move(callback);
    capture->path = !filename.empty() && filename.front() == '/'
                        ? filename
                        : FileUtils::getInstance()->getWritablePath() + filename;
    PendingCapture* raw = capture.get();
    // Lowest global z: the capture starts before anything of the frame is drawn.
    capture->begin.init(-FLT_MAX);
    capture->begin.func = [raw] {
        Director* director = Director::getInstance();
        const Size pixels = director->getWinSizeInPixels();
        const int width = std::max(1, int(pixels.width));
        const int height = std::max(1, int(pixels.height));
        raw->pixels.assign(std::size_t(width) * height * kChannels, 0);
        raw->screen.target = RasterTarget{raw->pixels.data(), width, height};
        raw->screen.target.clear(Color4B(0, 0, 0, 255));
        const float scale = director->getContentScaleFactor();
        raw->screen.worldToPixels = AffineTransform::scale(scale, scale);
        // The scene is drawn again through a renderer of our own, so colour layers are rasterised too
        // and the picture is complete before the frame's own queue goes on.
        if (Scene* scene = director->getRunningScene()) {
            raster::setScreenTarget(&raw->screen);
            RasterRenderer renderer;
            scene->visit(&renderer, AffineTransform::IDENTITY, 0);
            renderer.render();
        }
        finishCapture(raw);
    };
    pendingCaptures().push_back(std::move(capture));
    Director::getInstance()->getRenderer()->addCommand(&raw->begin);
}

}  // namespace engine
