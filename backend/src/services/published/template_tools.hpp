#pragma once
// What a tool that keeps a template library offers the rest of the program:
// a firm's Word file put in place of its template of a key (as its own
// replace command does), one document generated for a matter from its
// template of a key (as its own generate command does: written, archived,
// filed among the matter's documents and timed), a text in place of a
// template's body, and the tool's own sample template kept as the firm's.
// The demonstration pack gives the demonstration firm its own paperwork
// through these. A tool without a template library publishes nothing, and
// its entries are passed over.
//
// Publishing, in a tool's plugin.cpp:
//
//     .template_tool = {.replace_with_firm_file = ..., .generate_from_key = ...},
//
// each member optional.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb {
class AppState;
}

namespace tb::published {

// A tool template as it stands after a firm's file replaced it: what the
// firm template library lists of it.
struct TemplateMirror {
    std::string id;
    std::string file_path;
    std::string source_type;
    std::string detected_placeholders_json;
    std::string placeholder_map_json;
    std::int64_t version_number = 1;
    std::string created_at;
    std::string updated_at;
};

// The two files of one generated document.
struct GeneratedFiles {
    std::string docx_path;
    std::string pdf_path;
};

// None: the tool has no live template of that key.
using ReplaceWithFirmFile = std::function<Result<std::optional<TemplateMirror>>(
    db::Connection&, const std::filesystem::path& data_dir, const std::string& template_key, const std::string& docx)>;
using GenerateFromKey = std::function<Result<std::optional<GeneratedFiles>>(
    db::Connection&, AppState&, const std::string& matter_id, const std::string& template_key,
    const std::string& actor_profile_id)>;

// The Word file that `generate_from_key` would hand the office suite for the
// same matter and key, made by reading alone, so the conversion can run
// ahead of the write and away from the writer (see docgen::ConvertedAhead).
// None: the tool converts nothing for that key.
using WordFromKey = std::function<Result<std::optional<std::string>>(
    db::Connection&, AppState&, const std::string& matter_id, const std::string& template_key,
    const std::string& actor_profile_id)>;

// One document made from the tool's template of a key with the writer free
// (merged, converted, its files written and copied ahead for the matter's
// documents), its rows waiting: `store` writes them in the caller's write
// transaction, as `generate_from_key` would, and answers the files; when the
// matter or the template changed since, it stores nothing and answers that
// error. Files of a document not stored are removed once the last copy of
// it goes.
struct PreparedDocument {
    GeneratedFiles files;
    std::function<Result<GeneratedFiles>(db::Connection&)> store;
};
// None: the tool has no live template of that key. `reader` only reads.
using PrepareFromKey = std::function<Result<std::optional<PreparedDocument>>(
    db::Connection& reader, AppState&, const std::string& matter_id, const std::string& template_key,
    const std::string& actor_profile_id)>;

// A text in place of the body of the tool's template of a key, as a firm
// that rewrites it would; false: the tool has no live template of that key.
using ReplaceBodyText = std::function<Result<bool>(db::Connection&, const std::string& template_key,
                                                   const std::string& body)>;
// The tool's own sample template stored as the firm's template of that key,
// as a firm that starts from the sample would; false: the tool has no sample
// of that key.
using InstallOwnSample = std::function<Result<bool>(db::Connection&, const std::filesystem::path& data_dir,
                                                    const std::string& template_key)>;

struct TemplateTool {
    ReplaceWithFirmFile replace_with_firm_file;
    GenerateFromKey generate_from_key;
    PrepareFromKey prepare_from_key;
    WordFromKey word_from_key;
    ReplaceBodyText replace_body_text;
    InstallOwnSample install_own_sample;
};

// Called by `register_tool_plugin`.
void register_template_tool(const std::string& tool_id, const TemplateTool& tool);

// The tool's entry points; none (all empty) for a tool without a library.
TemplateTool template_tool(const std::string& tool_id);

}  // namespace tb::published
