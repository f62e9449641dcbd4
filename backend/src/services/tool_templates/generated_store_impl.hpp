/*
 * Builds and runs the SQL behind a tool's archive, with table names, the signature column and the
 * search rules taken from cfg_. A generation starts in new_row, is completed by the caller, and
 * goes through record, which inserts the row, counts the template's use and writes the audit line.
 * Reads select columns() and decode by position in read_row, so those two must change together.
 * Execution records travel through the audit log: record_execution appends a line and
 * latest_execution picks the newest. Both batch runs open a job row through start_batch_job, work
 * without holding the lock, and close the row as completed or failed.
 */
#pragma once
// The generated-document store's operations. Include only in the one .cpp of
// a tool that instantiates GeneratedStore for its traits.
#include <cstdio>
#include <type_traits>

#include "base/shown_value.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/generated_documents.hpp"
#include "services/long_work/batch_outside_writer.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::tool_templates {

// The select list that read_row decodes by position: 17 columns, or 18 when the signature flag is
// stored. A column added, dropped or moved here needs the same change in read_row and in the
// matter column offset in search. The names carry the alias g, so each query using this list must
// give the documents table that alias.
template <class Tool, class Hit, class Audit>
std::string GeneratedStore<Tool, Hit, Audit>::columns() const {
    std::string cols =
        "g.id, g.matter_id, g.template_id, g.template_version, g.category, g.title, g.status, g.draft_html, "
        "g.merged_text, g.output_docx_path, g.output_pdf_path, g.field_snapshot_hash, ";
    // The derived and none settings have no such column in their tables, and naming it would make
    // the statement fail to prepare.
    if (cfg_.signature == SignatureFlag::stored) cols += "g.signature_placeholder, ";
    cols += "g.actor_profile_id, g.review_status, g.reviewed_by_profile_id, g.created_at, g.updated_at";
    return cols;
}

// Walks the columns with one running index, so each read must advance i once and in the order of
// columns(). The first column that does not read ends the walk with its error, and no partly
// filled document is answered.
template <class Tool, class Hit, class Audit>
Result<typename GeneratedStore<Tool, Hit, Audit>::Generated> GeneratedStore<Tool, Hit, Audit>::read_row(
    const db::Row& r) const {
    Generated g;
    int i = 0;
    TB_TRY(g.id, db::col_text(r, i++));
    TB_TRY(g.matter_id, db::col_text(r, i++));
    // A template removed for real leaves NULL; such a row still reads.
    TB_TRY(auto template_id, db::col_opt_text(r, i++));
    g.template_id = template_id.value_or("");
    TB_TRY(g.template_version, db::col_nearest_int32(r, i++));
    // A category stored as no text names none: the tool's fallback.
    TB_TRY(std::string_view category, db::col_text_view_or(r, i++, ""));
    // The stored name goes through the tool's own mapping. An empty std::function throws when
    // called, so a config must set category before any row is read.
    g.category = cfg_.category(std::string(category));
    TB_TRY(g.title, db::col_text(r, i++));
    TB_TRY(g.status, db::col_text(r, i++));
    TB_TRY(g.draft_html, db::col_opt_text(r, i++));
    TB_TRY(g.merged_text, db::col_text(r, i++));
    TB_TRY(g.output_docx_path, db::col_opt_text(r, i++));
    TB_TRY(g.output_pdf_path, db::col_opt_text(r, i++));
    TB_TRY(g.field_snapshot_hash, db::col_opt_text(r, i++));
    // Tested exactly as in columns(). If the two conditions differed, every later column would be
    // read one place off.
    if (cfg_.signature == SignatureFlag::stored) {
        TB_TRY(g.signature_placeholder, db::col_flag(r, i++));
    }
    TB_TRY(g.actor_profile_id, db::col_opt_text(r, i++));
    TB_TRY(g.review_status, db::col_text(r, i++));
    TB_TRY(g.reviewed_by_profile_id, db::col_opt_text(r, i++));
    TB_TRY(std::string created, db::col_text(r, i++));
    TB_TRY(std::string updated, db::col_text(r, i++));
    g.created_at = json::format_date_time(db::stored_utc(created));
    g.updated_at = json::format_date_time(db::stored_utc(updated));
    // Worked out last because it needs merged_text. The test is for a substring, so "SIGNATURES"
    // and "Countersignature" both set the flag.
    if (cfg_.signature == SignatureFlag::derived)
        g.signature_placeholder = text::lower_unicode(g.merged_text).find("signature") != std::string::npos;
    return g;
}

// The common start of the other two overloads. The merged text, output paths and snapshot hash are
// not set here or in those overloads, so the caller must fill them before record or insert.
template <class Tool, class Hit, class Audit>
typename GeneratedStore<Tool, Hit, Audit>::Generated GeneratedStore<Tool, Hit, Audit>::new_row(
    const std::string& matter_id, const std::optional<std::string>& actor_profile_id) const {
    Generated g;
    g.id = db::new_uuid_v4();
    g.matter_id = matter_id;
    g.status = "generated";
    g.review_status = "draft";
    g.actor_profile_id = actor_profile_id;
    g.created_at = db::now_rfc3339();
    // Copied rather than read from the clock again, so the two times cannot differ by the moment
    // between two calls.
    g.updated_at = g.created_at;
    return g;
}

// Takes version, category and title from the template as it was when loaded, so a later edit of
// the template does not alter what the document says it was made from.
template <class Tool, class Hit, class Audit>
typename GeneratedStore<Tool, Hit, Audit>::Generated GeneratedStore<Tool, Hit, Audit>::new_row(
    const templates::ToolGenerateInput<Tool>& input, const templates::ToolTemplate<Tool>& t) const {
    Generated g = new_row(input.matter_id, input.actor_profile_id);
    g.template_id = input.template_id;
    g.template_version = t.version_number;
    g.category = t.category;
    g.title = t.title;
    g.draft_html = input.draft_html;
    return g;
}

template <class Tool, class Hit, class Audit>
typename GeneratedStore<Tool, Hit, Audit>::Generated GeneratedStore<Tool, Hit, Audit>::new_row(
    const templates::ToolCustomBlankInput<Tool>& input, const std::string& slot_id, typename Tool::Category category,
    const std::string& title) const {
    Generated g = new_row(input.matter_id, input.actor_profile_id);
    // The slot's id stands where a template's id would, so the row and its audit line still name a
    // template. The matching call to record passes from_template as false, which leaves the slot's
    // usage count alone.
    g.template_id = slot_id;
    g.template_version = 1;
    g.category = category;
    g.title = title;
    g.draft_html = input.draft_html;
    return g;
}

// Runs the three writes in order and stops at the first that fails. Database rows already written
// are not undone here: that is left to the caller's transaction, which must roll back on the
// error. Otherwise a row could remain whose files have been removed.
template <class Tool, class Hit, class Audit>
Result<void> GeneratedStore<Tool, Hit, Audit>::record(db::Connection& c, const Generated& g, bool from_template,
                                                      const std::string& action,
                                                      const std::optional<std::string>& details_json) const {
    // The steps sit in a lambda called at once so that an early return from TB_TRY_VOID leaves
    // only the lambda. Every failure then passes the file removal below before it is answered.
    auto recorded = [&]() -> Result<void> {
        TB_TRY_VOID(insert(c, g));
        if (from_template)
            TB_TRY_VOID(c.execute("UPDATE " + cfg_.prefix + "_templates SET usage_count = usage_count + 1 WHERE id = ?1",
                                  g.template_id));
        // Passing the row's created_at keeps the audit line and the document at the same instant,
        // whatever time the insert took.
        return write_audit(c, {g.matter_id, g.id, g.template_id, action, g.actor_profile_id, details_json, g.created_at});
    }();
    // The files were written for this row: without it nothing would name them.
    if (!recorded.ok()) remove_document_files(g);
    return recorded;
}

// The flag steers three places that must agree: the column list, the placeholders and the bound
// values. Without it there are 16 values and the actor is ?13; with it there are 17, the signature
// is ?13 and the actor moves to ?14.
template <class Tool, class Hit, class Audit>
Result<void> GeneratedStore<Tool, Hit, Audit>::insert(db::Connection& c, const Generated& g) const {
    const bool flag = cfg_.signature == SignatureFlag::stored;
    TB_TRY(db::Statement s,
           c.prepare("INSERT INTO " + cfg_.documents_table +
                     " (id, matter_id, template_id, template_version, category, title, status, draft_html, "
                     "merged_text, output_docx_path, output_pdf_path, field_snapshot_hash, " +
                     std::string(flag ? "signature_placeholder, " : "") +
                     "actor_profile_id, review_status, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                     "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16" +
                     std::string(flag ? ", ?17)" : ")")));
    // SQLite numbers parameters from 1. The counter advances with each bind, so the calls below
    // must keep the order of the column list.
    int next = 1;
    auto bind = [&](const auto& v) { return s.bind_at(next++, v); };
    TB_TRY_VOID(bind(g.id));
    TB_TRY_VOID(bind(g.matter_id));
    TB_TRY_VOID(bind(g.template_id));
    TB_TRY_VOID(bind(static_cast<std::int64_t>(g.template_version)));
    // The category is stored by its enum name, the text that the archive search compares exactly
    // and that cfg_.category turns back into a value on reading.
    TB_TRY_VOID(bind(std::string(json::enum_name(g.category))));
    TB_TRY_VOID(bind(g.title));
    TB_TRY_VOID(bind(g.status));
    TB_TRY_VOID(bind(g.draft_html));
    TB_TRY_VOID(bind(g.merged_text));
    TB_TRY_VOID(bind(g.output_docx_path));
    TB_TRY_VOID(bind(g.output_pdf_path));
    TB_TRY_VOID(bind(g.field_snapshot_hash));
    if (flag) TB_TRY_VOID(bind(static_cast<std::int64_t>(g.signature_placeholder ? 1 : 0)));
    TB_TRY_VOID(bind(g.actor_profile_id));
    TB_TRY_VOID(bind(g.review_status));
    TB_TRY_VOID(bind(g.created_at));
    // This second bind fills updated_at. The row's own updated_at is not consulted, so a caller
    // that changed it would not see the change stored.
    TB_TRY_VOID(bind(g.created_at));
    TB_TRY_VOID(s.step());
    return {};
}

// A soft-deleted row fails the WHERE clause and is answered just like an id that was never there.
// record_execution relies on this to refuse records for deleted documents.
template <class Tool, class Hit, class Audit>
Result<typename GeneratedStore<Tool, Hit, Audit>::Generated> GeneratedStore<Tool, Hit, Audit>::get(
    db::Connection& c, const std::string& id) const {
    return db::read_found<Generated>(
        c, "Generated document", "SELECT " + columns() + " FROM " + cfg_.documents_table + " g WHERE g.id = ?1 AND g.deleted_at IS NULL",
        [&](const db::Row& r) { return read_row(r); }, id);
}

template <class Tool, class Hit, class Audit>
Result<std::vector<typename GeneratedStore<Tool, Hit, Audit>::Generated>> GeneratedStore<Tool, Hit, Audit>::list(
    db::Connection& c, const std::string& matter_id) const {
    // The rowid breaks ties between rows with the same created_at, putting the later insert first.
    // The limit is joined in as a number from the config, not from a request.
    const std::string sql = "SELECT " + columns() + " FROM " + cfg_.documents_table +
                            " g WHERE g.matter_id = ?1 AND g.deleted_at IS NULL ORDER BY g.created_at DESC, g.rowid "
                            "DESC LIMIT " +
                            std::to_string(cfg_.list_limit);
    // Here one unreadable row fails the whole list, since read_rows passes on the error from
    // read_row.
    if (!cfg_.skip_damaged_rows)
        return db::read_rows<Generated>(c, sql, [&](const db::Row& r) { return read_row(r); }, matter_id);
    std::vector<Generated> out;
    TB_TRY_VOID(c.query(
        sql,
        [&](const db::Row& r) -> Result<void> {
            // Checked before read_row, which would turn the same bad id into an error for the
            // whole list. Returning success without adding a row moves on to the next one. The
            // LIMIT has already been applied, so a row passed over still uses up one of its
            // places.
            if (!db::col_text_view(r, 0).ok()) return {};
            TB_TRY(Generated g, read_row(r));
            out.push_back(std::move(g));
            return {};
        },
        matter_id));
    return out;
}

// Assembles the query piece by piece: join, viewer restriction, filters, order. The text of each
// condition and its value are added together through bind, which keeps placeholder numbers and
// values in step.
template <class Tool, class Hit, class Audit>
Result<std::vector<Hit>> GeneratedStore<Tool, Hit, Audit>::search(db::Connection& c, const ArchiveQuery& q,
                                                                  const std::optional<std::string>& viewer_profile_id,
                                                                  bool viewer_is_master) const {
    // The matter's four columns follow directly after columns(), where first_matter_column expects
    // them. With the LEFT JOIN they are NULL for a document whose matter row is gone.
    std::string sql = "SELECT " + columns() + ", m.title, m.reference, m.client_name, m.profile_id FROM " +
                      cfg_.documents_table + " g ";
    // The documents of a matter in the bin stay out of the search with their
    // matter, until it is restored.
    sql += cfg_.rows_of_binned_matters
               ? "LEFT JOIN matters m ON m.id = g.matter_id WHERE g.deleted_at IS NULL"
               : "INNER JOIN matters m ON m.id = g.matter_id WHERE g.deleted_at IS NULL AND m.deleted_at IS NULL";
    std::vector<std::string> binds;
    // Stores the value and answers its placeholder with a leading space. For a restricted viewer
    // who also filters by category, the pieces become "m.profile_id = ?1" and "g.category = ?2",
    // with binds holding the profile and then the category.
    auto bind = [&](std::string v) {
        binds.push_back(std::move(v));
        return " ?" + std::to_string(binds.size());
    };
    // Asked on every search, so a changed setting takes effect at the next one. The config must
    // supply this function, as an empty one throws when called.
    TB_TRY(bool restricted, cfg_.restrict_archive(c));
    if (restricted && !viewer_is_master) {
        // Nobody signed in sees no one's documents rather than everyone's.
        if (!viewer_profile_id) return std::vector<Hit>{};
        // A document without a matter row has a NULL profile here, and NULL equals nothing, so a
        // restricted viewer does not see it even where the LEFT JOIN kept it.
        sql += " AND m.profile_id =" + bind(*viewer_profile_id);
    }
    if (q.matter_id) sql += " AND g.matter_id =" + bind(*q.matter_id);
    if (q.category) sql += " AND g.category =" + bind(*q.category);
    if (q.search && !q.search->empty()) {
        // Bound once and named two or three times, which numbered parameters allow. Typing "lease"
        // binds "%lease%", and the same ?n then serves each searched column.
        const std::string mark = bind("%" + *q.search + "%");
        const std::string typed = " LIKE tb_fold(" + mark + ")";
        // The bracket opened here is closed by either branch of the next statement. Without it the
        // ORs would escape the conditions before them, and a match on the merged text would bring
        // back documents that the viewer or matter filter had excluded.
        sql += " AND (tb_fold(g.title)" + typed + " OR tb_fold(g.merged_text)" + typed;
        sql += cfg_.search_matter_title ? " OR tb_fold(m.title)" + typed + ")" : std::string(")");
    }
    if (cfg_.date_filters) {
        // The first ten characters of a stored time are its day, and in year-month-day form text
        // order is calendar order. Cutting the time off lets date_to include the whole of its last
        // day.
        if (q.date_from && !q.date_from->empty()) sql += " AND substr(g.created_at, 1, 10) >=" + bind(*q.date_from);
        if (q.date_to && !q.date_to->empty()) sql += " AND substr(g.created_at, 1, 10) <=" + bind(*q.date_to);
    }
    // The limit counts rows before damaged ones are passed over below, so a search can answer
    // fewer than 200 hits while older matches exist.
    sql += " ORDER BY g.created_at DESC, g.rowid DESC LIMIT 200";
    TB_TRY(db::Statement s, c.prepare(sql));
    for (std::size_t i = 0; i < binds.size(); ++i) TB_TRY_VOID(s.bind_at(static_cast<int>(i + 1), binds[i]));
    // Columns count from 0, so the matter's title sits at the index equal to the length of
    // columns(): 18 with the signature column, 17 without.
    const int first_matter_column = cfg_.signature == SignatureFlag::stored ? 18 : 17;
    std::vector<Hit> out;
    for (;;) {
        TB_TRY(bool has, s.step());
        if (!has) break;
        const db::Row& r = s.row();
        // The four results are kept unopened because damage in them leads to different outcomes:
        // the row is passed over or the search fails, depending on skip_damaged_rows.
        auto title = db::col_opt_text(r, first_matter_column);
        auto reference = db::col_opt_text(r, first_matter_column + 1);
        auto client = db::col_opt_text(r, first_matter_column + 2);
        auto profile = db::col_opt_text(r, first_matter_column + 3);
        if (cfg_.skip_damaged_rows &&
            (!db::col_text_view(r, 0).ok() || !title.ok() || !reference.ok() || !client.ok() || !profile.ok()))
            continue;
        TB_TRY(Generated g, read_row(r));
        // Reached with a bad value only when damaged rows are not skipped. Once the loop ends all
        // four hold values, which the value() calls below depend on.
        for (const auto* read : {&title, &reference, &client, &profile})
            if (!read->ok()) return read->error();
        // A missing matter gives an empty title, while reference, client and owner stay without a
        // value. The order must match the members of Hit, which is filled by position.
        out.push_back(Hit{std::move(g), title.value().value_or(""), std::move(reference).value(), std::move(client).value(),
                          std::move(profile).value()});
    }
    return out;
}

template <class Tool, class Hit, class Audit>
Result<void> GeneratedStore<Tool, Hit, Audit>::write_audit(db::Connection& c, const AuditLine& a) const {
    // Table and column names are joined into the text because SQL cannot bind an identifier; both
    // come from the tool's config, while the line's own values are bound.
    TB_TRY_VOID(c.execute("INSERT INTO " + audit_table() + " (id, matter_id, " + cfg_.audit_document_column +
                              ", template_id, action, actor_profile_id, details_json, created_at) VALUES (?1, ?2, "
                              "?3, ?4, ?5, ?6, ?7, ?8)",
                          db::new_uuid_v4(), a.matter_id, a.document_id, a.template_id, a.action, a.actor_profile_id,
                          a.details_json, a.at ? *a.at : db::now_rfc3339()));
    return {};
}

// Loads the document first, both to refuse an unknown id and because the audit line needs its
// matter and template ids, which the caller does not pass.
template <class Tool, class Hit, class Audit>
Result<void> GeneratedStore<Tool, Hit, Audit>::record_execution(db::Connection& c, const std::string& document_id,
                                                                const std::string& details_json) const {
    auto document = get(c, document_id);
    if (!document.ok())
        return AppError::not_found("Generated document " + text::shown_value(document_id) +
                                   " does not exist; its execution record was not saved");
    const Generated& g = document.value();
    // Leaving out the last member means the line takes the current time, not the document's. Each
    // call adds a line and changes no older one, so the newest must sort first in
    // latest_execution.
    return write_audit(c, {g.matter_id, g.id, g.template_id, "execution", std::nullopt, details_json});
}

// Lines without details are left out, so an execution line that carries none does not hide an
// older record that does. The rowid settles two records saved at the same instant in favour of the
// later one. No matching line gives an empty optional, not an error.
template <class Tool, class Hit, class Audit>
Result<std::optional<std::string>> GeneratedStore<Tool, Hit, Audit>::latest_execution(
    db::Connection& c, const std::string& document_id) const {
    return db::read_single_opt(c,
                               "SELECT details_json FROM " + audit_table() + " WHERE " + cfg_.audit_document_column +
                                   " = ?1 AND action = 'execution' AND details_json IS NOT NULL ORDER BY created_at "
                                   "DESC, rowid DESC LIMIT 1",
                               db::col_text, document_id);
}

template <class Tool, class Hit, class Audit>
Result<std::vector<Audit>> GeneratedStore<Tool, Hit, Audit>::list_audit(db::Connection& c,
                                                                        const std::string& matter_id) const {
    // The choice must be made at compile time: OwnAuditListing has no members, so the eight-value
    // construction in the other branch would not compile for it.
    if constexpr (std::is_same_v<Audit, OwnAuditListing>) {
        return std::vector<Audit>{};
    } else {
        return db::read_rows<Audit>(
            c,
            "SELECT id, matter_id, " + cfg_.audit_document_column +
                ", template_id, action, actor_profile_id, details_json, created_at FROM " + audit_table() +
                " WHERE matter_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT 200",
            [](const db::Row& r) -> Result<Audit> {
                // The indexes follow the SELECT above, and Audit is then filled in the same order,
                // so a column moved in one place must move in all three.
                TB_TRY(std::string id, db::col_text(r, 0));
                TB_TRY(auto matter, db::col_opt_text(r, 1));
                TB_TRY(auto document, db::col_opt_text(r, 2));
                TB_TRY(auto template_id, db::col_opt_text(r, 3));
                TB_TRY(std::string action, db::col_text(r, 4));
                TB_TRY(auto actor, db::col_opt_text(r, 5));
                TB_TRY(auto details, db::col_opt_text(r, 6));
                TB_TRY(std::string created, db::col_text(r, 7));
                return Audit{std::move(id),     std::move(matter), std::move(document), std::move(template_id),
                             std::move(action), std::move(actor),  std::move(details),  db::stored_utc(created)};
            },
            matter_id);
    }
}

// Needs a connection that may write, which its callers get from the lock. Trouble in marking the
// job is only printed, so that the caller still receives the error that stopped the batch and not
// a second one about the job row.
template <class Tool, class Hit, class Audit>
AppError GeneratedStore<Tool, Hit, Audit>::batch_job_failed(db::Connection& c, const std::string& job_id,
                                                            const AppError& error) const {
    // A run that stopped says so rather than staying "running" for good.
    auto marked = c.execute("UPDATE " + cfg_.prefix + "_batch_jobs SET status = 'failed', results_json = '[]', "
                            "completed_at = ?1 WHERE id = ?2",
                            db::now_rfc3339(), job_id);
    if (!marked.ok())
        std::fprintf(stderr, "[%s] batch job not marked failed: %s\n", cfg_.log_area.c_str(),
                     marked.error().message().c_str());
    return error;
}

// Holds the lock for the whole check and releases it on return, which leaves the writer free
// before any document is made. A missing matter leaves no job row; a missing template leaves one
// marked failed.
template <class Tool, class Hit, class Audit>
Result<std::vector<std::string>> GeneratedStore<Tool, Hit, Audit>::start_batch_job(
    AppState& state, const templates::BatchGenerateInput& input, const std::string& job_id) const {
    TB_TRY(auto db, state.lock_db());
    auto& c = db.conn();
    // A job is the matter's: one that is not there is refused in words,
    // and no job is recorded for it.
    TB_TRY_VOID(repo::read_matter(c, input.matter_id));
    // Written before the templates are looked up, since a failed lookup marks this very row.
    TB_TRY_VOID(c.execute("INSERT INTO " + cfg_.prefix +
                              "_batch_jobs (id, matter_id, status, template_ids_json, results_json, created_at) "
                              "VALUES (?1, ?2, 'running', ?3, '[]', ?4)",
                          job_id, input.matter_id, json::to_text(input.template_ids), db::now_rfc3339()));
    // Every template is looked up before the first document is made, so
    // one the library lacks writes nothing.
    std::vector<std::string> titles;
    // One title is added per requested id, repeats included, so titles and template_ids share
    // their indexes. run_batch_checked depends on that to name documents in its notes.
    for (const auto& id : input.template_ids) {
        auto title = db::read_optional<std::string>(c,
                                                    "SELECT title FROM " + cfg_.prefix +
                                                        "_templates WHERE id = ?1 AND deleted_at IS NULL",
                                                    [](const db::Row& r) { return db::col_text(r, 0); }, id);
        // A lookup that could not be read keeps its own error and is not reported as a missing
        // template.
        if (!title.ok()) return batch_job_failed(c, job_id, title.error());
        // In the words a single generation gives for the same template.
        if (!title.value()) return batch_job_failed(c, job_id, db::not_found("Template"));
        titles.push_back(std::move(*title.value()));
    }
    return titles;
}

// Once the job row exists there are three ways out: start_batch_job marks its own failures, the
// second callback marks completion, and a failed run is marked below. The titles it answers are
// not needed here.
template <class Tool, class Hit, class Audit>
Result<templates::ToolBatchGenerateResult<Tool>> GeneratedStore<Tool, Hit, Audit>::run_batch(
    AppState& state, const templates::BatchGenerateInput& input, const PrepareOne& prepare) const {
    templates::ToolBatchGenerateResult<Tool> out;
    out.job_id = db::new_uuid_v4();
    TB_TRY_VOID(start_batch_job(state, input, out.job_id));
    auto made = long_work::batch_outside_writer<Generated>(
        state, input.template_ids,
        [&](db::Connection& reader, const std::string& id) {
            // A batch has no typed draft, hence the empty third member; matter and actor are the
            // same for each template.
            return prepare(reader, templates::ToolGenerateInput<Tool>{input.matter_id, id, std::nullopt,
                                                                     input.actor_profile_id});
        },
        [&](db::Connection& c, const std::vector<Generated>& stored) -> Result<void> {
            TB_TRY_VOID(c.execute("UPDATE " + cfg_.prefix +
                                      "_batch_jobs SET status = 'completed', results_json = ?1, completed_at = ?2 "
                                      "WHERE id = ?3",
                                  json::to_text(stored), db::now_rfc3339(), out.job_id));
            return {};
        });
    if (!made.ok()) {
        // The lock is taken afresh because the batch ran without it.
        TB_TRY(auto db, state.lock_db());
        return batch_job_failed(db.conn(), out.job_id, made.error());
    }
    out.items = std::move(made).value();
    return out;
}

// Differs from run_batch in that some documents may be stored and others not, so it succeeds with
// notes as long as something was stored. The titles are kept from the start so that each note can
// name its template.
template <class Tool, class Hit, class Audit>
Result<templates::ToolBatchGenerateResult<Tool>> GeneratedStore<Tool, Hit, Audit>::run_batch_checked(
    AppState& state, const templates::BatchGenerateInput& input, const MergeChecked& merge) const {
    templates::ToolBatchGenerateResult<Tool> out;
    out.job_id = db::new_uuid_v4();
    TB_TRY(std::vector<std::string> titles, start_batch_job(state, input, out.job_id));
    const auto one = [&](const std::string& id) {
        return templates::ToolGenerateInput<Tool>{input.matter_id, id, std::nullopt, input.actor_profile_id};
    };
    auto made = long_work::batch_checked_each<Generated>(
        state, input.template_ids, [&](db::Connection& reader, const std::string& id) { return merge(reader, one(id)); },
        [&](db::Connection& c, const std::vector<Generated>& stored, bool done) -> Result<void> {
            // With done false the status stays 'running' and completed_at stays NULL, while
            // results_json is replaced by the list handed in. With done true the same statement
            // also closes the job. ?1 is bound once and read twice.
            TB_TRY_VOID(c.execute("UPDATE " + cfg_.prefix +
                                      "_batch_jobs SET status = CASE WHEN ?1 THEN 'completed' ELSE status END, "
                                      "results_json = ?2, completed_at = CASE WHEN ?1 THEN ?3 END WHERE id = ?4",
                                  done, json::to_text(stored), db::now_rfc3339(), out.job_id));
            return {};
        });
    if (!made.ok()) {
        TB_TRY(auto db, state.lock_db());
        return batch_job_failed(db.conn(), out.job_id, made.error());
    }
    for (auto& n : made.value().notes)
        out.notes.push_back({input.template_ids[n.index], titles[n.index], n.stored, std::move(n.note)});
    out.items = std::move(made.value().stored);
    // Both tests matter. A batch asked for no templates has neither items nor notes and succeeds
    // with an empty answer, while one with even a single stored document succeeds and carries its
    // notes.
    if (out.items.empty() && !out.notes.empty()) {
        // Nothing stored: the batch did not do what it was asked, and says why.
        std::string why = "No document was stored.";
        // Each refused document adds its title and reason, so a template titled "Notice" with the
        // note "matter changed" gives "No document was stored. Notice: matter changed".
        for (const auto& n : out.notes) why += " " + n.title + ": " + n.note;
        TB_TRY(auto db, state.lock_db());
        // Overwrites whatever status the callback left on the job, so the row agrees with the
        // error answered here.
        return batch_job_failed(db.conn(), out.job_id, AppError::validation(why));
    }
    return out;
}

// The savepoint limits a failure to the filing's own writes, so the surrounding transaction, with
// the generated row in it, can still commit.
template <class Tool, class Hit, class Audit>
bool GeneratedStore<Tool, Hit, Audit>::file(db::Connection& c, AppState& state, const Generated& g) const {
    auto filed = db::in_contained_savepoint(c, cfg_.log_area, [&](db::Connection& conn) {
        return docgen::save_generated_document(conn, state, cfg_.tool_id, cfg_.prefix + "_templates", g.matter_id,
                                               g.template_id, g.output_docx_path, g.output_pdf_path,
                                               g.actor_profile_id);
    });
    if (!filed.ok()) {
        std::fprintf(stderr, "[%s] filing failed: %s\n", cfg_.log_area.c_str(), filed.error().message().c_str());
        return false;
    }
    // The filing can itself answer false without an error, so false does not always come with a
    // line on standard error.
    return filed.value();
}

}  // namespace tb::tool_templates
