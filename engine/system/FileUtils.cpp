/*
 * Resolves names to paths and reads or replaces whole files. Reads go through fullPathForFilename,
 * which tries the search entries in order, then getDataFromFile, on which the string and
 * property-list readers build. Writes skip that lookup: they take the path as given and end in
 * writeBytes. Failures come back as false or as an empty value, so a caller of the readers cannot
 * tell a missing file from an empty one.
 */
#include "engine/system/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/system/PropertyList.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

FileUtils* s_instance = nullptr;

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// An empty folder leaves the name alone, so with no resource root a relative name is looked up
// from the working directory. "res" and "res/" both give "res/a.png" for "a.png".
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The error_code overload makes a missing or unreachable path false instead of throwing.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fs::path(path), error);
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(fs::path(path), error);
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

constexpr const char* kTempSuffix = ".tmp";

// write may take fewer bytes than asked, so the loop advances by what was taken. A size of 0
// succeeds at once without reading the pointer, which lets empty data produce an empty file.
bool writeAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0) {
            // A signal that arrived before any byte was written is no failure; the same range is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The slash stays in the result so that "/a.txt" gives "/" and not an empty path; "save/a.txt"
// gives "save/", and a bare name gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A file is never rewritten in place: the bytes go to "<path>.tmp", are synced, and replace the file
// in one rename, so a crash leaves the old file or the new one whole.
bool writeBytes(const std::string& path, const void* bytes, std::size_t size) {
    if (path.empty()) return false;
    const std::string temp = path + kTempSuffix;
    {
        // O_TRUNC drops what an interrupted earlier write may have left under the temporary name.
        const Descriptor file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
        if (file.fd < 0) return false;
        // The bytes must reach the disk before the rename; otherwise a crash could leave the final
        // name on incomplete contents.
        if (!writeAll(file.fd, bytes, size) || ::fsync(file.fd) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    // The temporary file sits in the target's own folder, since rename cannot cross file systems.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. If this step fails the result is false
    // although the new contents are already in place.
    const Descriptor folder{::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return folder.fd >= 0 && ::fsync(folder.fd) == 0;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FileUtils::FileUtils() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    _writablePath = joined(error ? std::string(".") : current.string(), "writable/");
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _resourceRoot = path;
}

std::string FileUtils::getWritablePath() const {
    createDirectory(_writablePath);
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    _writablePath = path.empty() || path.back() == '/' ? path : path + "/";
}

// The flag decides, not emptiness: after setSearchPaths({}) no relative name is found, while
// before any call the current resource root is used.
std::vector<std::string> FileUtils::getSearchPaths() const {
    return _searchPathsSet ? _searchPaths : std::vector<std::string>{_resourceRoot};
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths = paths;
    _searchPathsSet = true;
}

// Relative entries are resolved at each lookup, so a later change of resource root moves them too:
// "fonts" under "/app/res" means "/app/res/fonts".
std::string FileUtils::resolveEntry(const std::string& entry) const {
    return isAbsolute(entry) ? entry : joined(_resourceRoot, entry);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    for (const std::string& entry : getSearchPaths()) {
        std::string candidate = joined(resolveEntry(entry), name);
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolute(path)) return isDirectory(path);
    for (const std::string& entry : getSearchPaths()) {
        if (isDirectory(joined(resolveEntry(entry), path))) return true;
    }
    return false;
}

// The path is used as given, without the search paths. Success is judged by the folder being there
// afterwards, because create_directories also returns false for one that already existed.
bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code error;
    fs::create_directories(fs::path(path), error);
    return isDirectory(path);
}

// The check comes first because remove_all does not treat a missing path as an error. On failure
// part of the tree may already be gone.
bool FileUtils::removeDirectory(const std::string& path) const {
    if (!isDirectory(path)) return false;
    std::error_code error;
    fs::remove_all(fs::path(path), error);
    return !error;
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code error;
    // symlink_status examines the link itself, so a symbolic link to a file is refused, not
    // removed.
    if (path.empty() || !fs::is_regular_file(fs::symlink_status(fs::path(path), error))) return false;
    return fs::remove(fs::path(path), error) && !error;
}

bool FileUtils::renameFile(const std::string& directory, const std::string& oldName,
                           const std::string& newName) const {
    return renameFile(joined(directory, oldName), joined(directory, newName));
}

bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) const {
    if (!isRegularFile(oldPath) || newPath.empty()) return false;
    std::error_code error;
    fs::rename(fs::path(oldPath), fs::path(newPath), error);
    return !error;
}

Data FileUtils::getDataFromFile(const std::string& name) const {
    Data data;
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return data;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return data;
    std::string bytes;
    char buffer[1 << 14];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, count);
    // fread returns 0 both at the end and on an error. Checking here makes a failed read give
    // empty data, not a truncated file.
    if (std::ferror(file.get())) return data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const Data data = getDataFromFile(name);
    if (data.isNull()) return "";
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& path) const {
    return writeBytes(path, data.getBytes(), data.getSize());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    return writeBytes(path, text.data(), text.size());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    const Data data = getDataFromFile(name);
    return getValueMapFromData(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    const Data data = getDataFromFile(name);
    Value root = parsePropertyList(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    if (root.getType() != Value::Type::VECTOR) return {};
    return std::move(root.asValueVector());
}

// Null or empty bytes parse to NONE, which fails the type check, so a file that could not be read
// ends as an empty map without a test of its own.
ValueMap FileUtils::getValueMapFromData(const char* bytes, std::size_t size) const {
    Value root = parsePropertyList(bytes, size);
    if (root.getType() != Value::Type::MAP) return {};
    // The tree is local to this call, so its map is moved out, not copied.
    return std::move(root.asValueMap());
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) const {
    return writeStringToFile(writePropertyList(Value(map)), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path) const {
    return writeStringToFile(writePropertyList(Value(vector)), path);
}

}  // namespace engine
