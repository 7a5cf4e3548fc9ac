/*
 * Keeps one pointer to the last constructed application, which a destructor clears only while it
 * still points to that object, and records requested URLs.
 */
#include "engine/system/Application.h"

namespace engine {

namespace {
Application* s_instance = nullptr;
}  // namespace

Application* Application::getInstance() {
    return s_instance;
}

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    if (s_instance == this) s_instance = nullptr;
}

bool Application::openURL(const std::string& url) {
    _openedUrls.push_back(url);
    return true;
}

}  // namespace engine
