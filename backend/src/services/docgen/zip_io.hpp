#pragma once
// Small in-memory ZIP reader and writer over libzip, shared by the DOCX filler,
// the DOCX builders and the export packages. Everything stays in memory: a
// package is only ever written to disk by its caller, whole.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

struct ZipEntry {
    std::string name;
    std::string data;  // decompressed content
};

// Reads every entry of an archive, in index order. Deflate, stored and zstd
// entries are understood. Fails with an Archive error carrying the reader's
// message when the bytes are no ZIP archive or an entry cannot be read.
Result<std::vector<ZipEntry>> read_zip(std::string_view bytes);

struct ZipWriteOptions {
    int deflate_level = 6;        // 0 = the writer's default level
    bool unix_mode_0644 = true;   // store regular-file permission bits
    std::time_t mtime = 0;        // 0 = now
};

// Builds an archive from the entries, in the given order. A name given twice
// fails with "invalid Zip archive: Duplicate filename".
Result<std::string> write_zip(const std::vector<ZipEntry>& entries, const ZipWriteOptions& opts = {});


}  // namespace tb::docgen
