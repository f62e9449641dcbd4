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

    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

std::span<const EmbeddedFile> embedded_assets();      // the front end's build output
std::span<const EmbeddedFile> embedded_migrations();  // backend/src/db/migrations/*.sql

const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> table, std::string_view path);

}  // namespace tb
