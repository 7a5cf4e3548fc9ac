// The per-app store of typed values by text key, kept in one file of the writable folder. It owns the
// values in memory; flush() replaces the file atomically, so a crash leaves the old or the new file, and
// keeps a copy beside it for a file damaged otherwise.
#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

class UserDefault {
public:
    // Loads "UserDefault.xml" from the writable path on first use; a file that does not parse is read
    // from its copy; a missing file, or one without a good copy, is an empty store.
    static UserDefault* getInstance();
    // Forgets the store without writing it (a restart for tests); the next getInstance reloads.
    static void destroyInstance();

    // A missing key gives the default; a key of another type converts like Value.
    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    float getFloatForKey(const char* key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = "") const;

    // Each set stays in memory until flush().
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Replaces the file as FileUtils writes every file ("UserDefault.xml.tmp", synced, renamed over it),
    // then its copy "UserDefault.xml.bak" the same way; true when both were written.
    bool flush();

    static constexpr const char* kFileName = "UserDefault.xml";
    // The last good copy, read when the file is there but does not parse.
    static constexpr const char* kCopySuffix = ".bak";

private:
    enum class Loaded { READ, MISSING, BROKEN };

    explicit UserDefault(std::string path);
    const Value* find(const char* key) const;
    void load();
    Loaded load(const std::string& path);

    std::string _path;
    ValueMap _values;
};

}  // namespace engine
