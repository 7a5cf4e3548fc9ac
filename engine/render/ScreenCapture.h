// Screen capture: the running scene rasterised into a window-size picture, written as a PNG or handed
// over in memory. The pending captures own their buffers until they are done.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// A window-size picture: RGBA8, rows bottom first as drawn (pixel (0, 0) is the lower-left corner).
struct ScreenPixels {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

// At the next render of the frame loop the running scene is drawn into a window-size buffer cleared to
// opaque black and written as an RGBA PNG to filename (a relative name goes under the writable path);
// then, still in that render, callback gets (success, full path).
void captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& filename);

// The same picture, handed to callback in that render; the picture is the callback's to keep. A buffer
// given in reuse is drawn into when it has the right size, which spares allocating one a frame.
void captureScreenPixels(std::function<void(ScreenPixels&&)> callback, std::vector<std::uint8_t> reuse = {});

}  // namespace engine
