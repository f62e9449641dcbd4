/*
 * Ties the files of a generated document to the fate of its database rows, and stamps what it was
 * made from so that a later change shows. Claiming a name gives a shared owner of the Word and PDF
 * paths, which deletes both files when its last holder lets go, unless a commit has marked them
 * kept. A stamp is text in two parts, the matter's and the rest, and a document is out of date
 * when a second reading differs from the first.
 */
#include "services/long_work/prepared_document.hpp"

#include "services/long_work/checked_batch.hpp"

#include <system_error>

#include "base/file_names.hpp"
#include "base/shown_value.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/tool_exports.hpp"

namespace tb::long_work {

namespace {

constexpr const char* kChangedWhileMade =
    "The matter or its template changed while the document was being made; nothing was stored. Generate it again.";

}  // namespace

PreparedFiles::~PreparedFiles() {
    if (kept_) return;
    for (const auto* p : {&docx_, &pdf_}) {
        std::error_code ignore;
        // The error code overload keeps a failed removal from throwing out of the destructor; a
        // file that was never written is no error.
        if (*p && !(*p)->empty()) std::filesystem::remove(**p, ignore);
    }
}

void PreparedFiles::copy_ahead(db::Connection& reader, const std::filesystem::path& data_dir,
                               const std::string& matter_id) {
    auto settings = repo::read_settings(reader);
    // Settings that cannot be read count as archiving switched off, and the caller is not told.
    if (!settings.ok() || !settings.value().case_hub.auto_archive_exports) return;
    for (const auto* p : {&docx_, &pdf_})
        if (*p && !(*p)->empty()) copies_.prepare(data_dir, matter_id, **p);
}

Result<ClaimedStem> claim_stem(const std::filesystem::path& folder, std::string_view prefix, std::string_view title,
                               std::string_view yyyymmdd) {
    TB_TRY(std::string stem, docgen::claim_document_stem(folder, prefix, title, yyyymmdd));
    // Both paths share the claimed stem, and from here an early return by the caller removes
    // whatever was written under them.
    auto claimed = std::make_shared<PreparedFiles>(files::path_text(folder / (stem + ".docx")),
                                                   files::path_text(folder / (stem + ".pdf")));
    return ClaimedStem{std::move(stem), std::move(claimed)};
}

void keep_once_committed(db::Connection& c, const std::shared_ptr<PreparedFiles>& files) {
    // The callback holds its own reference, so the files outlive the caller's pointer until the
    // commit marks them kept.
    c.after_commit([files] { files->keep(); });
}

std::string checked::kept_changing(const std::string& changed) {
    return "Not stored: " + changed + " changed each time it was being made (" + std::to_string(kWriterFreeAttempts) +
           " times). Generate it again.";
}

std::string checked::made_again(const std::string& changed) {
    return "Made again, as " + changed + " changed while it was being made.";
}

AppError changed_while_made() { return AppError::validation(kChangedWhileMade); }

// The error is recognised by its kind and exact text, so one wrapped in further words no longer
// matches.
bool is_changed_while_made(const AppError& error) {
    return error.kind() == AppError::Kind::Validation && error.detail() == kChangedWhileMade;
}

namespace {

// A stamp is read as two columns: the matter's row, then what the document
// is made from besides (a template's version, or nothing) followed by the
// firm's settings and branding.
constexpr const char* kMatterPart =
    "SELECT (SELECT sync_version || ' ' || updated_at FROM matters WHERE id = ?1 AND deleted_at IS NULL), ";
// In SQL, joining NULL to text gives NULL. COALESCE keeps an empty settings or branding table from
// blanking the column, which must be NULL only when the template is not found.
constexpr const char* kFirmPart =
    " || ' ' || COALESCE((SELECT group_concat(updated_at, ' ') FROM settings), '') || ' ' || "
    "COALESCE((SELECT group_concat(updated_at, ' ') FROM branding), '')";

using Stamp = std::pair<std::optional<std::string>, std::optional<std::string>>;

Stamp read_stamp(const db::Row& r) { return Stamp{r.opt_text(0), r.opt_text(1)}; }

}  // namespace

Result<std::string> made_from_stamp(db::Connection& c, const std::string& matter_id,
                                    const std::string& templates_table, const std::string& template_id,
                                    const std::string& version_column, const std::string& missing_template) {
    // The names are the tool's own, never a caller's text.
    for (const std::string* name : {&templates_table, &version_column})
        for (char ch : *name)
            if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
                return AppError::validation(std::string(name == &templates_table ? "Invalid table name: "
                                                                                  : "Invalid column name: ") +
                                            *name);
    // Table and column names cannot be bound as parameters, hence the character check above; both
    // ids are bound.
    TB_TRY(Stamp stamp, c.query_one<Stamp>(std::string(kMatterPart) + "(SELECT " + version_column +
                                               " || ' ' || updated_at FROM " + templates_table +
                                               " WHERE id = ?2 AND deleted_at IS NULL)" + kFirmPart,
                                           read_stamp, matter_id, template_id));
    // Tested first, so the matter's refusal wins when both are gone.
    if (!stamp.first) return AppError::not_found("Matter not found: " + text::shown_id(matter_id));
    if (!stamp.second) return AppError::not_found(missing_template);
    return *stamp.first + "\n" + *stamp.second;
}

StampParts stamp_parts(const std::string& stamp) {
    const auto cut = stamp.find('\n');
    // For example, "7 t1\n3 t2 t3 t4" splits into "7 t1" and "3 t2 t3 t4"; without a newline the
    // whole stamp is the matter's part.
    if (cut == std::string::npos) return {stamp, ""};
    return {stamp.substr(0, cut), stamp.substr(cut + 1)};
}

Result<std::string> matter_made_from_stamp(db::Connection& c, const std::string& matter_id) {
    // The empty literal stands in the template's place, so the second column is not NULL and only
    // the matter can be missing.
    TB_TRY(Stamp stamp, c.query_one<Stamp>(std::string(kMatterPart) + "''" + kFirmPart, read_stamp, matter_id));
    if (!stamp.first) return AppError::not_found("Matter not found: " + text::shown_id(matter_id));
    return *stamp.first + "\n" + stamp.second.value_or("");
}

}  // namespace tb::long_work
