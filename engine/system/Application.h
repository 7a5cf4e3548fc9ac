// The application object the game's delegate derives from: the launch, background and foreground hooks
// the host calls, and the few services of the device (URLs, language, platform). One per process.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class LanguageType { ENGLISH, JAPANESE, CHINESE, KOREAN, FRENCH, GERMAN, SPANISH, OTHERS };

class Application {
public:
    enum class Platform { DESKTOP, ANDROID, IOS };

    // The instance constructed last and not yet destroyed; null when there is none.
    static Application* getInstance();

    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void initGLContextAttrs() {}

    // Records the address; nothing is opened.
    bool openURL(const std::string& url);
    const std::vector<std::string>& getOpenedUrls() const { return _openedUrls; }

    LanguageType getCurrentLanguage() const { return _language; }
    void setCurrentLanguage(LanguageType language) { _language = language; }
    Platform getTargetPlatform() const { return Platform::DESKTOP; }

protected:
    Application();

private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    std::vector<std::string> _openedUrls;
    LanguageType _language = LanguageType::ENGLISH;
};

}  // namespace engine
