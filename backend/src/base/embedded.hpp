#pragma once
// Files compiled into the program (migrations, the web front end).
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tb {

struct EmbeddedFile {
    const char* path;  // "/index.html", "/001_core.sql"
    const char* mime;
    const unsigned char* data;
    std::size_t size;
    // Copies compressed at build time (the front end's text files only);
    // null where there is none.
    const unsigned char* brotli;
    std::size_t brotli_size;
    const unsigned char* gzip;
    std::size_t gzip_size;

    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
    std::string_view brotli_bytes() const { return {reinterpret_cast<const char*>(brotli), brotli ? brotli_size : 0}; }
    std::string_view gzip_bytes() const { return {reinterpret_cast<const char*>(gzip), gzip ? gzip_size : 0}; }
};

std::span<const EmbeddedFile> embedded_assets();      // the front end's build output
std::span<const EmbeddedFile> embedded_migrations();  // backend/src/db/migrations/*.sql
// backend/src/modules/<tool>/db/migrations/*.sql, handed to the migration
// runner by the table itself when the program starts.
std::span<const EmbeddedFile> embedded_tool_migrations();
std::span<const EmbeddedFile> embedded_data();        // backend/src/services/showcase/*.json

const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> table, std::string_view path);

}  // namespace tb
