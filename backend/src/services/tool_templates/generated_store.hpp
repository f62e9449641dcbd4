#pragma once
// A tool's generated documents over its "<prefix>_generated_<kind>",
// "<prefix>_audit_log" and "<prefix>_batch_jobs" tables: the rows a
// generation records (with its template's use and its audit line), a
// matter's newest, one by id, the archive search across matters (with the
// matter's title, reference, client and owner), the audit log, batches, and
// the filing of both outputs among the matter's documents.
//
// The companion of TemplateLibrary, written once for every tool that keeps
// such an archive; a tool instantiates it for its traits in one .cpp:
//     #include "services/tool_templates/generated_store_impl.hpp"
//     template class tb::tool_templates::GeneratedStore<MyTool, MyArchiveHit, MyAuditEntry>;
// `Hit` is the tool's archive record {document, matter_title,
// matter_reference, client_name, profile_id} and `Audit` its audit record
// {id, matter_id, <document id>, template_id, action, actor_profile_id,
// details_json, created_at} (OwnAuditListing for a tool that lists its log
// with columns of its own), both filled by position, so that each tool keeps
// the JSON keys it always answered with. Every operation takes the
// connection of a command that holds the lock and runs in that command's
// transaction, but for a batch, which takes the writer only for short
// writes of its own.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/templates/template_records.hpp"
#include "services/long_work/checked_batch.hpp"

namespace tb {
class AppState;
}

namespace tb::tool_templates {

// Where a row's `signature_placeholder` comes from.
enum class SignatureFlag {
    stored,   // its own column
    derived,  // whether the merged text names a signature (any case); no column
    none,     // always false; no column
};

template <class Tool>
struct GeneratedConfig {
    using Category = typename Tool::Category;
    std::string prefix;           // table prefix, e.g. "lmud"; its templates are "<prefix>_templates"
    std::string tool_id;          // the tool id the filed documents are kept under
    std::string log_area;         // diagnostics prefix, e.g. "leasehold"
    std::string documents_table;  // e.g. "lmud_generated_documents"
    std::string audit_document_column = "generated_document_id";
    // The category of a stored name (each tool keeps its own fallback).
    std::function<Category(const std::string& stored)> category;
    SignatureFlag signature = SignatureFlag::stored;
    int list_limit = 50;  // a matter's newest, at the most
    // true: a damaged row is passed over, so the rest still read: by the
    // matter's list a row whose id does not read as text (the matter's record
    // carries the list), by the archive search also a row whose matter's
    // title, reference, client or owner does not read; a document whose
    // other columns do not read still fails both. false: any unreadable
    // column fails the list and the search.
    bool skip_damaged_rows = false;
    // Whether the tool's settings restrict the archive search to the viewer's
    // own matters (the master sees all).
    std::function<Result<bool>(db::Connection&)> restrict_archive;
    // What the archive search has always covered, tool by tool: the matter's
    // title among the searched texts, the creation-day filters, and the rows
    // whose matter is in the bin (or gone).
    bool search_matter_title = true;
    bool date_filters = true;
    bool rows_of_binned_matters = false;
};

// `restrict_archive` of a tool whose settings record (read by
// `read_settings(c)`) carries `restrict_archive_by_profile`.
template <class ReadSettings>
std::function<Result<bool>(db::Connection&)> restricted_by_settings(ReadSettings read_settings) {
    return [read_settings](db::Connection& c) -> Result<bool> {
        TB_TRY(auto s, read_settings(c));
        return s.restrict_archive_by_profile;
    };
}

// The archive search's filter (every tool's `ArchiveFilter` has these members).
struct ArchiveQuery {
    std::optional<std::string> matter_id;
    std::optional<std::string> category;  // the stored name, compared exactly
    std::optional<std::string> search;    // within titles and merged texts
    std::optional<std::string> date_from;  // "%Y-%m-%d", inclusive, on the creation day
    std::optional<std::string> date_to;
};

// One line of the audit log; `at` none: now.
struct AuditLine {
    std::optional<std::string> matter_id;
    std::optional<std::string> document_id;
    std::optional<std::string> template_id;
    std::string action;
    std::optional<std::string> actor_profile_id;
    std::optional<std::string> details_json;
    std::optional<std::string> at;
};

// The `Audit` of a tool that lists its audit log with its own columns.
struct OwnAuditListing {};

template <class Tool, class Hit, class Audit = OwnAuditListing>
class GeneratedStore {
public:
    using Generated = templates::ToolGeneratedDocument<Tool>;

    explicit GeneratedStore(GeneratedConfig<Tool> config) : cfg_(std::move(config)) {}

    // A fresh row for a generation: a new id, "generated", review "draft",
    // the matter and actor, both times now; the caller fills the rest.
    Generated new_row(const std::string& matter_id, const std::optional<std::string>& actor_profile_id) const;
    // The same for a generation from a stored template: its id, version,
    // category and title, and the draft typed over it.
    Generated new_row(const templates::ToolGenerateInput<Tool>& input, const templates::ToolTemplate<Tool>& t) const;
    // The same for a document typed from blank, kept under the tool's hidden
    // slot template (version 1).
    Generated new_row(const templates::ToolCustomBlankInput<Tool>& input, const std::string& slot_id,
                      typename Tool::Category category, const std::string& title) const;
    // Inserts the row (its creation time for both times; no reviewer).
    Result<void> insert(db::Connection& c, const Generated& g) const;
    // Inserts the row, counts a use of its template when it was made from one
    // (not from blank), and writes its audit line, at the row's time by its
    // actor. A failure removes the row's files, which nothing else names.
    Result<void> record(db::Connection& c, const Generated& g, bool from_template, const std::string& action,
                        const std::optional<std::string>& details_json = std::nullopt) const;
    // The live row; "Not found: Generated document not found" otherwise.
    Result<Generated> get(db::Connection& c, const std::string& id) const;
    // The matter's live rows, newest first, `list_limit` at the most.
    Result<std::vector<Generated>> list(db::Connection& c, const std::string& matter_id) const;
    // `viewer_profile_id` and `viewer_is_master` come from the signed-in
    // session; when the archive is restricted, nobody signed in sees nothing.
    Result<std::vector<Hit>> search(db::Connection& c, const ArchiveQuery& q,
                                    const std::optional<std::string>& viewer_profile_id, bool viewer_is_master) const;
    template <class Filter>
    Result<std::vector<Hit>> search(db::Connection& c, const Filter& f,
                                    const std::optional<std::string>& viewer_profile_id, bool viewer_is_master) const {
        return search(c, ArchiveQuery{f.matter_id, f.category, f.search, f.date_from, f.date_to}, viewer_profile_id,
                      viewer_is_master);
    }

    Result<void> write_audit(db::Connection& c, const AuditLine& line) const;
    // The matter's 200 newest lines (none with OwnAuditListing).
    Result<std::vector<Audit>> list_audit(db::Connection& c, const std::string& matter_id) const;

    // How a generated document was executed, kept as "execution" lines of
    // the audit log, the newest line's details being the record in force. A
    // record for a document the archive does not hold is refused, never
    // answered as saved and dropped.
    Result<void> record_execution(db::Connection& c, const std::string& document_id,
                                  const std::string& details_json) const;
    Result<std::optional<std::string>> latest_execution(db::Connection& c, const std::string& document_id) const;

    // One document of a batch made on a reader (its files written) and how
    // it is stored (see batch_outside_writer.hpp: stored_later).
    using StoreOne = std::function<Result<Generated>(db::Connection&)>;
    using PrepareOne =
        std::function<Result<StoreOne>(db::Connection& reader, const templates::ToolGenerateInput<Tool>&)>;
    // A batch over "<prefix>_batch_jobs": one job row, then every template
    // looked up (one the library lacks: NotFound "Template <id>", and
    // nothing is made), then each template's document made by `prepare` with
    // the writer free, and all their rows stored, with the job marked
    // "completed" and its results, in one short write. The batch is all or
    // nothing: the run that stops stores no document, leaves none of its
    // files, marks its job "failed" and answers that error. The job row is
    // written on its own, so that it outlives a failed run.
    Result<templates::ToolBatchGenerateResult<Tool>> run_batch(AppState& state,
                                                                const templates::BatchGenerateInput& input,
                                                                const PrepareOne& prepare) const;

    // The same job over a batch whose documents are checked one by one
    // (long_work::batch_checked_each): `merge(reader, input)` reads and
    // merges each document, their Word files are converted in one run of the
    // office suite, and each is stored unless its own facts changed while it
    // was made; those are made again, and the job row keeps every document
    // stored so far. The answer's notes name, with the words why, each
    // document not stored, made again, or stored with a PDF the office suite
    // did not make. A batch that stores nothing at all fails its job and
    // answers why, document by document.
    using MergeChecked = std::function<Result<long_work::checked::Merged<Generated>>(
        db::Connection& reader, const templates::ToolGenerateInput<Tool>&)>;
    Result<templates::ToolBatchGenerateResult<Tool>> run_batch_checked(AppState& state,
                                                                        const templates::BatchGenerateInput& input,
                                                                        const MergeChecked& merge) const;

    // Files the row's Word file and PDF among the matter's documents under
    // its template's key. A failure is undone on its own, reported on
    // standard error and never fails the generation: answers whether it filed.
    bool file(db::Connection& c, AppState& state, const Generated& g) const;

private:
    // A batch's job row, 'running', once the matter and every template are
    // found live (else NotFound, and a job found wanting is marked failed);
    // answers the templates' titles.
    Result<std::vector<std::string>> start_batch_job(AppState& state, const templates::BatchGenerateInput& input,
                                                     const std::string& job_id) const;
    // The job marked failed, and `error` answered.
    AppError batch_job_failed(db::Connection& c, const std::string& job_id, const AppError& error) const;
    Result<Generated> read_row(const db::Row& r) const;
    std::string columns() const;
    std::string audit_table() const { return cfg_.prefix + "_audit_log"; }
    GeneratedConfig<Tool> cfg_;
};

}  // namespace tb::tool_templates
