/*
 * Keeps typed values in a map and carries them to and from an XML file. getInstance fills the map
 * once, from the main file or, if that is broken, from its copy; getters and setters then touch
 * only memory, and flush writes the whole map to both files. Each entry names its type so that
 * loading restores the same kind of value. Keys and strings are percent-escaped on the way out,
 * and unescaped must stay the mirror of escaped.
 */
#include "engine/system/UserDefault.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

#include "engine/system/FileUtils.h"

namespace engine {

namespace {

UserDefault* s_instance = nullptr;

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kRootName = "userDefaultRoot";

// Any byte string survives the file: bytes outside printable ASCII and the XML and escape characters
// are written as %XX.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and give
    // negative indexes into the digits. "5%" becomes "5%25", and a line feed becomes "%0A".
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E || c == '%' || c == '<' || c == '>' || c == '&' || c == '"') {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescaped(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The tests run left to right, so at the end of the text the terminator fails the first
        // one and nothing beyond it is read. "%41" gives 4 * 16 + 1 = 65, the letter A; a percent
        // sign without two hex digits is kept as it is.
        if (*p == '%' && hexValue(p[1]) >= 0 && hexValue(p[2]) >= 0) {
            out += static_cast<char>(hexValue(p[1]) * 16 + hexValue(p[2]));
            p += 2;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string shortest(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!s_instance) {
        // The path is fixed here, so a later setWritablePath does not move the store until
        // destroyInstance and a new getInstance.
        s_instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
        s_instance->load();
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

UserDefault::UserDefault(std::string path) : _path(std::move(path)) {}

// Only a broken file leads to the copy. A missing one starts an empty store even when a copy
// exists, so deleting the main file alone resets everything.
void UserDefault::load() {
    // A file that is there but does not parse (torn, or damaged on the card) would lose every key, the
    // device's login with them: the copy written beside it by the last flush takes its place.
    if (load(_path) == Loaded::BROKEN) load(_path + kCopySuffix);
}

UserDefault::Loaded UserDefault::load(const std::string& path) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_file(path.c_str());
    // Tested before the general failure, since a missing file is also a failed result and would
    // otherwise count as broken.
    if (result.status == pugi::status_file_not_found) return Loaded::MISSING;
    // Well-formed XML with another root is broken too. Both checks come before the first entry is
    // stored, so a rejected file leaves nothing to mix with the values of the copy.
    if (!result || std::strcmp(document.document_element().name(), kRootName) != 0) return Loaded::BROKEN;
    // An entry with an unknown type is passed over, and so is gone from the file after the next
    // flush.
    for (pugi::xml_node entry : document.document_element().children("entry")) {
        const std::string key = unescaped(entry.attribute("key").value());
        const char* type = entry.attribute("type").value();
        const char* text = entry.child_value();
        if (std::strcmp(type, "bool") == 0) {
            _values[key] = Value(std::strcmp(text, "true") == 0);
        } else if (std::strcmp(type, "int") == 0) {
            // The inner Value converts the text, the outer one stores the number; keeping the text
            // itself would make the next flush write the entry as a string.
            _values[key] = Value(static_cast<long long>(Value(text).asInt64()));
        } else if (std::strcmp(type, "double") == 0) {
            _values[key] = Value(Value(text).asDouble());
        } else if (std::strcmp(type, "string") == 0) {
            _values[key] = Value(unescaped(text));
        }
    }
    return Loaded::READ;
}

// Null for a null or unknown key, which the getters turn into their default. The pointer leads
// into the map and is valid only until that entry is erased.
const Value* UserDefault::find(const char* key) const {
    if (!key) return nullptr;
    const auto found = _values.find(key);
    return found == _values.end() ? nullptr : &found->second;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    const Value* value = find(key);
    return value ? value->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    const Value* value = find(key);
    return value ? value->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const {
    const Value* value = find(key);
    return value ? value->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
    const Value* value = find(key);
    return value ? value->asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    const Value* value = find(key);
    return value ? value->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    if (key) _values[key] = Value(value);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    if (key) _values[key] = Value(value);
}

void UserDefault::setFloatForKey(const char* key, float value) {
    // Widening to double is exact, which shows in the file: 0.1f is written as
    // 0.10000000149011612.
    if (key) _values[key] = Value(static_cast<double>(value));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    if (key) _values[key] = Value(value);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    if (key) _values[key] = Value(value);
}

void UserDefault::deleteValueForKey(const char* key) {
    if (key) _values.erase(key);
}

bool UserDefault::flush() {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n";
    for (const auto& [key, value] : _values) {
        std::string type;
        std::string text;
        switch (value.getType()) {
            case Value::Type::BOOLEAN:
                type = "bool";
                text = value.asBool() ? "true" : "false";
                break;
            case Value::Type::INTEGER:
                type = "int";
                text = std::to_string(value.asInt64());
                break;
            case Value::Type::DOUBLE:
                type = "double";
                text = shortest(value.asDouble());
                break;
            case Value::Type::STRING:
                type = "string";
                text = escaped(value.asString());
                break;
            default:
                // Inside the switch this continues the loop, so a value of a kind without a type
                // name gets no entry at all.
                continue;
        }
        document += "\t<entry key=\"" + escaped(key) + "\" type=\"" + type + "\">" + text + "</entry>\n";
    }
    document += "</userDefaultRoot>\n";
    const FileUtils* files = FileUtils::getInstance();
    // The main file is finished before the copy is touched, so a crash between the two leaves a
    // new main file and an older copy, each whole.
    const bool stored = files->writeStringToFile(document, _path);
    // The write stands left of && so that the copy is attempted even when the main file failed;
    // the other order would skip it.
    return files->writeStringToFile(document, _path + kCopySuffix) && stored;
}

}  // namespace engine
