// Unpacks a zip archive (stored or deflate entries) into one folder and nowhere else: every entry
// name is checked before anything is written, and no symbolic link is ever created. The entries are
// written into a staging folder beside it and moved in only once all are written and checked.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class ZipExtractor {
public:
    enum class Result { OK, UNREADABLE, UNSAFE_ENTRY, WRITE_FAILED, TOO_LARGE };

    // Extracts `archivePath` into `folder` (created when missing), over the files already there. Refuses
    // the whole archive when an entry is absolute, has a ".." piece, a backslash or a drive letter, or
    // resolves outside `folder`; an archive that fails to unpack leaves `folder` as it was.
    static Result extract(const std::string& archivePath, const std::string& folder);

    // The unpacked bytes one archive may write at most.
    static constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t(1) << 30;
};

}  // namespace engine
