// Files as the game sees them: the built-in resource root, the writable folder, the ordered search
// paths, whole-file reads and writes, and property-list files. It owns only those settings.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets every setting (tests between cases).
    static void destroyInstance();

    // Relative name -> the first search entry holding it as a regular file; absolute name -> itself
    // when it exists; "" otherwise (and for "").
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;
    // Regular files only, so it never removes a folder; false for "".
    bool removeFile(const std::string& path) const;
    // Replaces an existing target; false when the source is missing.
    bool renameFile(const std::string& directory, const std::string& oldName,
                    const std::string& newName) const;
    bool renameFile(const std::string& oldPath, const std::string& newPath) const;

    Data getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // The folder must exist. The file is replaced whole (written to "<path>.tmp", synced, renamed over
    // it), never rewritten in place; only the app may read it.
    bool writeDataToFile(const Data& data, const std::string& path) const;
    bool writeStringToFile(const std::string& text, const std::string& path) const;

    // A missing, empty or unparsable file, or one whose root is of the other kind, gives an empty container.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    ValueMap getValueMapFromData(const char* bytes, std::size_t size) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& path) const;
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path) const;

    const std::string& getDefaultResourceRootPath() const { return _resourceRoot; }
    void setDefaultResourceRootPath(const std::string& path);
    // Ends in "/"; the folder is created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    // The entries exactly as given; initially the default resource root alone.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& paths);

private:
    FileUtils();
    std::string resolveEntry(const std::string& entry) const;

    std::string _resourceRoot;
    std::string _writablePath;
    std::vector<std::string> _searchPaths;
    bool _searchPathsSet = false;
};

}  // namespace engine
