// The text table: every sentence the player reads, looked up by key. One instance for the process, loaded
// once from "string/string_ja.plist"; it owns the table's values.
#pragma once

#include <string>
#include <unordered_map>

#include "data/Singleton.h"
#include "engine/base/Value.h"

class LocalizationUtil : public Singleton<LocalizationUtil> {
public:
    // The key's text (a number gives its decimal text); a key the file lacks gives "" and is kept in
    // the table with an empty value, the file is not written.
    std::string getStringForKey(const std::string& key);

    static constexpr const char* TEXT_TABLE_FILE = "string/string_ja.plist";

    ~LocalizationUtil() override = default;

private:
    friend class Singleton<LocalizationUtil>;
    LocalizationUtil();

    std::unordered_map<std::string, engine::Value> m_texts;
};
