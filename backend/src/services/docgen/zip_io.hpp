#pragma once
// Small ZIP reader and writer over libzip, shared by the DOCX filler, the
// DOCX builders and the export packages (in memory: a package is only ever
// written to disk by its caller, whole), and by the backup archives, which
// are streamed from and to disk because they hold every document of the firm.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

struct ZipEntry {
    std::string name;
    std::string data;  // decompressed content
    // Set on reading when the archive marks the entry as a symbolic link
    // (Unix mode bits): its content is then a link target, not a file.
    bool is_symlink = false;
};

// What an archive read whole into memory may hold. Every entry's declared
// size is checked against these before any entry is read, and no entry is
// inflated past what it declares, so a small archive cannot claim or unpack
// more than this.
struct ZipLimits {
    std::uint64_t entry_bytes;  // one entry, inflated
    std::uint64_t total_bytes;  // every entry together, inflated
    std::uint64_t entries;      // how many entries
};
// A Word package or any other document package: 64 MiB a part, 256 MiB in all.
inline constexpr ZipLimits kDocumentZipLimits{64ull << 20, 256ull << 20, 20'000};
// A matter handed over with its documents: 256 MiB a document, 1 GiB in all.
inline constexpr ZipLimits kHandoffZipLimits{256ull << 20, 1024ull << 20, 100'000};

// Reads every entry of an archive, in index order. Deflate, stored and zstd
// entries are understood. Fails with an Archive error carrying the reader's
// message when the bytes are no ZIP archive or an entry cannot be read, and
// with one naming the entry when it declares more than `limits` allow or
// inflates past its declared size.
Result<std::vector<ZipEntry>> read_zip(std::string_view bytes, const ZipLimits& limits = kDocumentZipLimits);

struct ZipWriteOptions {
    int deflate_level = 6;        // 0 = the writer's default level
    bool unix_mode_0644 = true;   // store regular-file permission bits
    std::time_t mtime = 0;        // 0 = now
};

// Builds an archive from the entries, in the given order. A name given twice
// fails with "invalid Zip archive: Duplicate filename".
Result<std::string> write_zip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& opts = {});

// One entry of an archive written to disk: the content of a file, read only
// while the archive is being closed (so memory holds one read buffer, not the
// documents), or bytes held in memory.
struct ZipDiskEntry {
    std::string name;
    std::filesystem::path file;  // used when `from_file`
    std::string data;            // used otherwise
    bool from_file = true;
};

// Writes the archive at `archive`, replacing what is there. libzip builds it
// under a temporary name beside `archive` and renames it into place only once
// complete. A file that cannot be opened or read fails with the Io error
// naming it; a repeated name or a libzip failure is an Archive error.
Result<void> write_zip_file(const std::filesystem::path& archive, const std::vector<ZipDiskEntry>& entries,
                            const ZipWriteOptions& opts = {});

// Reads every entry of the archive on disk to its end, so that each entry's
// CRC is checked against its content, and copies the entry named
// `extract_name` (when not empty) to the file `extract_to`. Answers the entry
// names in order. A damaged archive or entry is an Archive error.
Result<std::vector<std::string>> check_zip_file(const std::filesystem::path& archive,
                                                std::string_view extract_name = {},
                                                const std::filesystem::path& extract_to = {});

}  // namespace tb::docgen
