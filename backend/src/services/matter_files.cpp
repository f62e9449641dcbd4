#include "services/matter_files.hpp"

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/registry.hpp"
#include "base/staged_file.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/read_db.hpp"

namespace tb::files {

namespace fs = std::filesystem;

namespace {

RegistryOf<ExportCategoryRule>& category_rules() {
    static RegistryOf<ExportCategoryRule> r;
    return r;
}

// Whether there is something to file: metadata that cannot be read (nothing
// there, no access) means the producer wrote nothing and nothing is filed.
bool can_stat(const std::string& path) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    return !ec && fs::exists(st);
}

}  // namespace

void register_export_category(std::string tool_id, ExportCategoryRule rule) {
    category_rules().put(std::move(tool_id), rule);
}

std::string export_category_for_tool(const std::string& tool_id, const std::string& kind) {
    if (auto rule = category_rules().find(tool_id); rule && *rule) return (*rule)(kind);
    // The core's own producers.
    if (tool_id == "firm-template-hub") return "correspondence";
    return "other";
}

Result<void> record_filed_document(db::Connection& c, const repo::MatterFile& filed, SyncEventSink& sink) {
    return record_change(c, ChangeRecord{"matter_file", filed.id, "create", repo::matter_file_change_payload(filed)},
                         sink);
}

Result<void> file_tool_export(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                              const std::string& tool_id, const std::string& export_kind,
                              const std::string& source_path, const std::string& file_name,
                              const std::optional<std::string>& profile_id, SyncEventSink& sink) {
    TB_TRY(auto settings, repo::read_settings(c));
    if (!settings.case_hub.auto_archive_exports) return {};
    if (!can_stat(source_path)) return {};
    repo::ArchiveMatterFileFromExportInput in;
    in.matter_id = matter_id;
    in.source_path = source_path;
    in.file_name = file_name;
    in.category = export_category_for_tool(tool_id, export_kind);
    in.source_tool = tool_id;
    in.source_export_id = export_kind;
    in.direction = "outbound";
    in.profile_id = profile_id;
    // The copy is made under a name of its own (never over another
    // document's file), so removing it when the change is not recorded
    // touches nothing else.
    std::optional<fs::path> copy;
    auto filed = db::in_transaction(c, [&](db::Connection& c) -> Result<void> {
        TB_TRY(repo::MatterFile f, repo::register_export_file(c, data_dir, in));
        copy = f.file_path;
        return record_filed_document(c, f, sink);
    });
    if (!filed.ok() && copy) {
        std::error_code ec;
        fs::remove(*copy, ec);
    }
    return filed;
}

Result<void> file_generated_document(db::Connection& c, const fs::path& data_dir, const std::string& matter_id,
                                     const std::string& tool_id, const std::string& template_key,
                                     const std::string& docx_path, const std::string& pdf_path,
                                     const std::string& docx_file_name, const std::string& pdf_file_name,
                                     const std::optional<std::string>& profile_id) {
    TB_TRY(auto settings, repo::read_settings(c));
    if (!settings.case_hub.auto_archive_exports) return {};
    const std::string note = "firm_template:" + template_key;
    auto file_one = [&](const std::string& path, const std::string& name, const char* ending) -> Result<void> {
        if (!can_stat(path)) return {};
        repo::ArchiveMatterFileFromExportInput in;
        in.matter_id = matter_id;
        in.source_path = path;
        in.file_name = name;
        in.category = export_category_for_tool(tool_id, template_key);
        in.source_tool = tool_id;
        in.source_export_id = note + ending;
        in.direction = "outbound";
        in.profile_id = profile_id;
        in.notes = note;
        TB_TRY_VOID(repo::register_export_file(c, data_dir, in));
        return {};
    };
    TB_TRY_VOID(file_one(docx_path, docx_file_name, ":docx"));
    TB_TRY_VOID(file_one(pdf_path, pdf_file_name, ":pdf"));
    return {};
}

Result<void> file_generated_document_announced(db::Connection& c, const fs::path& data_dir,
                                               const std::string& matter_id, const std::string& tool_id,
                                               const std::string& template_key, const std::string& docx_path,
                                               const std::string& pdf_path, const std::string& docx_file_name,
                                               const std::string& pdf_file_name,
                                               const std::optional<std::string>& profile_id, SyncEventSink& sink) {
    std::set<std::string> before;
    TB_TRY(auto rows, repo::list_matter_file_rows(c, matter_id));
    for (const auto& f : rows) before.insert(f.id);
    TB_TRY_VOID(file_generated_document(c, data_dir, matter_id, tool_id, template_key, docx_path, pdf_path,
                                        docx_file_name, pdf_file_name, profile_id));
    TB_TRY(auto after, repo::list_matter_file_rows(c, matter_id));
    for (const auto& f : after)
        if (!before.count(f.id))
            TB_TRY_VOID(record_filed_document(c, f, sink));
    return {};
}

// ---- the documents archive ------------------------------------------------------

namespace {

// What the archive is made of: where it goes and its entries, the files
// named only (they are read while it is written).
struct DocumentsArchive {
    fs::path target;
    std::vector<docgen::ZipDiskEntry> entries;
};

// Whether a document's stored copy is `path`.
Result<bool> copy_named(db::Connection& c, const fs::path& path) {
    TB_TRY(auto used, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE file_path = ?1", path_text(path)));
    return used > 0;
}

Result<DocumentsArchive> gather_documents_archive(db::Connection& c, const fs::path& data_dir,
                                                  const std::string& matter_id) {
    TB_TRY(auto docs, repo::list_matter_file_rows(c, matter_id));
    if (docs.empty()) return AppError::validation("No documents to download");

    fs::path folder = repo::matter_files_dir(data_dir, matter_id);
    auto plain_id = plain_file_name(matter_id);
    if (!plain_id || *plain_id != matter_id || !path_is_inside(data_dir / "matters", folder))
        return AppError::validation("Invalid matter id: " + matter_id);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value());

    // The archive is replaced on every export, but never over a document's
    // own stored copy that happens to carry the same name.
    TB_TRY(const std::string base, repo::documents_archive_name(c, matter_id));
    fs::path target;
    for (int n = 1;; ++n) {
        target = folder / numbered_file_name(base, n);
        TB_TRY(bool used, copy_named(c, target));
        if (!used) break;
    }

    std::set<std::string> names{"manifest.json"};
    std::vector<docgen::ZipDiskEntry> entries;
    const auto kept_in = repo::matter_document_folders(data_dir, matter_id);
    for (const auto& d : docs) {
        // Only copies the program keeps for this matter go into the archive
        // (its own files, the client's uploads and signed copies): a row's
        // path is never trusted to point anywhere else.
        fs::path p = d.file_path;
        const bool kept = std::any_of(kept_in.begin(), kept_in.end(),
                                      [&](const fs::path& place) { return path_is_inside(place, p); });
        if (!kept || !fs::is_regular_file(p, ec)) continue;
        auto plain = plain_file_name(d.file_name);
        std::string entry = plain ? *plain : p.filename().string();
        for (int n = 2; names.count(entry); ++n) entry = numbered_file_name(plain ? *plain : "document", n);
        names.insert(entry);
        docgen::ZipDiskEntry e;
        e.name = std::move(entry);
        e.file = std::move(p);
        entries.push_back(std::move(e));
    }

    // The manifest counts the matter's documents, those whose file is gone
    // (and so left out of the archive) among them: set beside the entries it
    // tells how many are missing.
    nlohmann::json manifest = {{"matter_id", matter_id},
                               {"file_count", static_cast<std::int64_t>(docs.size())},
                               {"exported_at", db::now_rfc3339()}};
    docgen::ZipDiskEntry listing;
    listing.name = "manifest.json";
    json::write_value(listing.data, manifest);
    listing.from_file = false;
    entries.push_back(std::move(listing));
    return DocumentsArchive{std::move(target), std::move(entries)};
}

// Written under a working name of this process beside the archive, to be
// put in its place whole: a kill meanwhile leaves the archive as the last
// export left it, and a working file the start's sweep of the matters'
// folders removes (the recovery of unfiled documents passes it over), so
// nothing part-written is ever taken for a stray document.
Result<StagedFile> write_documents_archive(const DocumentsArchive& archive) {
    docgen::ZipWriteOptions options;
    options.deflate_level = 0;
    options.unix_mode_0644 = false;
    return StagedFile::write_by(archive.target, [&](const fs::path& working) {
        return docgen::write_zip_file(working, archive.entries, options);
    });
}

// How many times an archive whose name a document took while it was written
// is made again under the next free name.
constexpr int kArchiveAttempts = 3;

}  // namespace

// The rows are read on a reader; the files are read and the archive written
// after it, with no connection held, so a large matter's archive holds up no
// save. A document filed meanwhile under the archive's very name keeps its
// copy: the archive is made again under the next name.
Result<std::string> write_matter_documents_zip(AppState& state, const std::string& matter_id) {
    for (int attempt = 1;; ++attempt) {
        std::optional<DocumentsArchive> archive;
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(auto gathered, gather_documents_archive(reader.conn(), state.data_dir(), matter_id));
            archive.emplace(std::move(gathered));
        }
        TB_TRY(StagedFile staged, write_documents_archive(*archive));
        {
            TB_TRY(auto reader, read_db(state));
            TB_TRY(bool taken, copy_named(reader.conn(), archive->target));
            if (taken) {
                if (attempt < kArchiveAttempts) continue;
                return AppError::other("A document took the archive's name while it was written; nothing was "
                                       "replaced. Download all again.");
            }
        }
        TB_TRY_VOID(staged.place());
        return path_text(archive->target);
    }
}

}  // namespace tb::files
