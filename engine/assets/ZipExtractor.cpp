/*
 * Unpacks a zip in two passes. The first lists the entries and checks names, compression methods
 * and declared sizes; the second writes each entry into a staging folder next to the destination,
 * from where the files are renamed into place. The archive handle keeps a current-entry position
 * that both passes move, so the entry list must stay in archive order. Each unpacked byte is
 * charged to one budget for the archive.
 */
#include "engine/assets/ZipExtractor.h"

#include <minizip/unzip.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/Manifest.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxEntryName = 4096;
constexpr std::size_t kCopyBufferSize = 1 << 16;
// Beside the pack's folder, so that moving an entry into place is a rename on the same file system.
constexpr const char* kStagingSuffix = ".unpack";

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Entry {
    std::string name;
    bool isFolder;
    std::uint64_t size;
};

// True when `path` (which need not exist) lies inside `root` once links and "." pieces are resolved.
bool staysInside(const fs::path& root, const fs::path& path) {
    // Only `path` is resolved here, so `root` must already be free of links. Comparing piece by
    // piece keeps "/a/bc" out of "/a/b", which a plain string prefix test would let in.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) return false;
    auto r = root.begin();
    auto p = resolved.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == resolved.end() || *r != *p) return false;
    }
    return true;
}

bool readEntries(void* zip, std::vector<Entry>& entries) {
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        unz_file_info info;
        // One byte more than the longest accepted name leaves room for the terminator; a longer
        // name is refused below by its real length.
        char name[kMaxEntryName + 1];
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (info.size_filename > kMaxEntryName) return false;
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return false;
        // Built from the stored length, so a zero byte inside the name survives and fails the path
        // check later.
        std::string text(name, info.size_filename);
        const bool isFolder = !text.empty() && text.back() == '/';
        entries.push_back({std::move(text), isFolder, info.uncompressed_size});
        status = unzGoToNextFile(zip);
    }
    // Reaching the end of the list is the one good way out; any other status means the directory
    // could not be read.
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// Writes the archive's current entry to `target`. `budget` is what the whole archive may still
// write and carries over from entry to entry.
ZipExtractor::Result writeEntry(void* zip, const fs::path& target, std::uint64_t& budget) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return ZipExtractor::Result::UNREADABLE;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target.c_str(), "wb"));
    ZipExtractor::Result result = file ? ZipExtractor::Result::OK : ZipExtractor::Result::WRITE_FAILED;
    std::vector<char> buffer(kCopyBufferSize);
    while (result == ZipExtractor::Result::OK) {
        const int read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
        if (read < 0) result = ZipExtractor::Result::UNREADABLE;
        if (read <= 0) break;
        // Counts the bytes actually produced, since the size declared in the archive may differ.
        // The check comes before the write, so the limit is not passed even by one buffer.
        if (std::uint64_t(read) > budget) {
            result = ZipExtractor::Result::TOO_LARGE;
            break;
        }
        budget -= std::uint64_t(read);
        if (std::fwrite(buffer.data(), 1, std::size_t(read), file.get()) != std::size_t(read)) {
            result = ZipExtractor::Result::WRITE_FAILED;
        }
    }
    // Closing checks the entry's CRC.
    if (unzCloseCurrentFile(zip) != UNZ_OK && result == ZipExtractor::Result::OK) {
        result = ZipExtractor::Result::UNREADABLE;
    }
    // Buffered data may fail to reach the disk only at the close, so its result counts. release()
    // stops the deleter from closing the file a second time.
    if (file && std::fclose(file.release()) != 0 && result == ZipExtractor::Result::OK) {
        result = ZipExtractor::Result::WRITE_FAILED;
    }
    return result;
}

// Every entry of the archive, checked and written under `root`.
ZipExtractor::Result unpack(void* zip, const std::vector<Entry>& entries, const fs::path& root) {
    std::error_code error;
    std::uint64_t budget = ZipExtractor::kMaxUnpackedBytes;
    int status = unzGoToFirstFile(zip);
    for (const Entry& entry : entries) {
        // The archive position advances in step with `entries`, so the name checked earlier
        // belongs to the data about to be read.
        if (status != UNZ_OK) return ZipExtractor::Result::UNREADABLE;
        const fs::path target = root / entry.name;
        if (entry.isFolder) {
            fs::create_directories(target, error);
            if (error) return ZipExtractor::Result::WRITE_FAILED;
        } else {
            // Parents are made first because an archive need not list its folders as entries.
            fs::create_directories(target.parent_path(), error);
            if (error || !staysInside(root, target)) return ZipExtractor::Result::UNSAFE_ENTRY;
            const ZipExtractor::Result written = writeEntry(zip, target, budget);
            if (written != ZipExtractor::Result::OK) return written;
        }
        status = unzGoToNextFile(zip);
    }
    return ZipExtractor::Result::OK;
}

// Moves what was unpacked into `staging` over `folder`, file by file; files of `folder` that the
// archive does not hold stay.
ZipExtractor::Result moveIntoPlace(const fs::path& staging, const fs::path& folder) {
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(staging, error); !error && it != fs::end(it);
         it.increment(error)) {
        const fs::path target = folder / it->path().lexically_relative(staging);
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
            continue;
        }
        // Checked again now that the parents exist: a folder of that name may be a link.
        if (!staysInside(folder, target) || fs::is_symlink(fs::symlink_status(target, error)))
            return ZipExtractor::Result::UNSAFE_ENTRY;
        // A target that does not exist yet can leave an error from symlink_status; for a new file
        // that is normal and must not count as a failure.
        error.clear();
        fs::rename(it->path(), target, error);
    }
    return error ? ZipExtractor::Result::WRITE_FAILED : ZipExtractor::Result::OK;
}

}  // namespace

ZipExtractor::Result ZipExtractor::extract(const std::string& archivePath, const std::string& folder) {
    Zip zip(unzOpen64(archivePath.c_str()));
    if (!zip) return Result::UNREADABLE;
    std::vector<Entry> entries;
    if (!readEntries(zip.get(), entries)) return Result::UNREADABLE;

    std::error_code error;
    fs::create_directories(folder, error);
    // staysInside needs this resolved form as its root.
    const fs::path root = fs::weakly_canonical(fs::path(folder), error);
    if (error || !fs::is_directory(root, error)) return Result::WRITE_FAILED;
    const fs::path staging = root.string() + kStagingSuffix;
    // Clears what an interrupted run may have left, so that old files are not moved in with this
    // archive's.
    fs::remove_all(staging, error);
    fs::create_directory(staging, error);
    if (error) return Result::WRITE_FAILED;

    std::uint64_t declared = 0;
    for (const Entry& entry : entries) {
        // Names are tested against both folders, because the destination may already contain links
        // that the staging folder does not.
        if (!Manifest::isSafeRelativePath(entry.name) || !staysInside(staging, staging / entry.name) ||
            !staysInside(root, root / entry.name)) {
            fs::remove_all(staging, error);
            return Result::UNSAFE_ENTRY;
        }
        // Subtracting avoids overflow, as `declared` never exceeds the limit. With 700 MiB
        // declared, 324 MiB remain, so an entry of 400 MiB is refused.
        if (entry.size > kMaxUnpackedBytes - declared) {
            fs::remove_all(staging, error);
            return Result::TOO_LARGE;
        }
        declared += entry.size;
    }

    // Nothing reaches the pack's folder, which is in the search paths, before every entry is written
    // and its CRC checked.
    Result result = unpack(zip.get(), entries, staging);
    if (result == Result::OK) result = moveIntoPlace(staging, root);
    fs::remove_all(staging, error);
    return result;
}

}  // namespace engine
