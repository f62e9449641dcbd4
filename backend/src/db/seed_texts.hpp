#pragma once
// Where the start-up seeding gets the texts of built-in library rows that a
// tool owns (letter bodies, declaration frames, will texts, ...). A tool
// registers a source for its catalogue once, through its `ToolPlugin`; the
// seeding then writes the texts into the rows it creates and fills any
// seeded row that still has an empty body. Without a source the rows are
// seeded with their keys, titles and an empty body.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tb::db {

struct BuiltinText {
    std::string body;                                // `body_template` (for a section list: the JSON list)
    std::string detected_placeholders_json = "[]";  // `detected_placeholders_json`
    // Further columns of the row the tool fills from its catalogue, e.g. {"category", "deeds"}.
    std::vector<std::pair<std::string, std::string>> extra_columns;
};

using BuiltinTextSource = std::function<std::optional<BuiltinText>(std::string_view key)>;

// Catalogue names are the owning tool's own (declared in its db/seeds.hpp,
// in namespace tb::db::catalogue).

void register_builtin_texts(std::string_view catalogue, BuiltinTextSource source);
bool has_builtin_texts(std::string_view catalogue);
std::optional<BuiltinText> builtin_text(std::string_view catalogue, std::string_view key);

}  // namespace tb::db
