#include "ui/LocalizationUtil.h"

#include "engine/system/Application.h"
#include "engine/system/FileUtils.h"

LocalizationUtil::LocalizationUtil() {
    // The game ships one table whatever the device's language; the language is read and not used.
    if (engine::Application* application = engine::Application::getInstance())
        static_cast<void>(application->getCurrentLanguage());
    engine::ValueMap texts = engine::FileUtils::getInstance()->getValueMapFromFile(TEXT_TABLE_FILE);
    m_texts.reserve(texts.size());
    for (auto& [key, value] : texts)
        m_texts.emplace(key, std::move(value));
}

std::string LocalizationUtil::getStringForKey(const std::string& key) {
    return m_texts.try_emplace(key, std::string()).first->second.asString();
}
