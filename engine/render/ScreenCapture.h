// Screen capture: the running scene rasterised into a window-size picture and written as a PNG.
// The pending captures own their buffers until written.
#pragma once

#include <functional>
#include <string>

namespace engine {

// At the next render of the frame loop the running scene is drawn into a window-size buffer cleared to
// opaque black and written as an RGBA PNG to filename (a relative name goes under the writable path);
// then, still in that render, callback gets (success, full path).
void captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& filename);

}  // namespace engine
