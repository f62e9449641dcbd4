/*
 * Keeps four parts of the billing library on the database: a matter's saved arrangement, the
 * billing templates, the invoice archive search and the audit log. Saving a matter's document
 * writes the arrangement first, reads everything back, and stores the summary from what was read.
 * Templates are read through one column list and one mapper that rely on the same column order.
 * The archive search collects matching ids and labels in one query, then loads each invoice in
 * full through `read_invoice`. Errors travel back as `Result` values, so the first failing step
 * ends the call.
 */
#include "modules/time_billing/db/library_store.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "json/read_as.hpp"
#include "modules/time_billing/db/arrangement_store.hpp"
#include "modules/time_billing/db/invoice_store.hpp"
#include "modules/time_billing/db/rows.hpp"
#include "modules/time_billing/db/wip_store.hpp"
#include "modules/time_billing/engine/clock.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "records/matter/detected_column.hpp"
#include "services/tool_templates/template_table.hpp"

namespace tb::billing {

namespace {

// The billing templates' table is the template kit's, with no kind column
// and the letterhead override, made on a new database from the kit's
// declaration (021_time_billing shipped the same statement).
constexpr tool_templates::TemplateTable kTable{"trb", "021_time_billing", "invoice", "", "", true};
// A namespace-scope object, so it is constructed with the program's statics and no function here
// has to be called for it.
const tool_templates::TemplateTableRegistration kTemplateTable{kTable};

// The columns map_template reads, in its order.
std::string template_select() {
    // The list comes from the same `kTable` settings as the declaration, so the two agree on the
    // kind column and the letterhead. The text ends in a space because callers append their WHERE
    // clause directly.
    return "SELECT " + tool_templates::template_record_columns(kTable.kind_key, kTable.letterhead) +
           " FROM trb_templates ";
}

// Reads by position, 0 to 19, so a column added or moved in the kit's list has to be matched here.
// A `TB_TRY` that fails returns its error at once, and in a list that means no templates at all,
// not one fewer.
Result<TrbTemplate> map_template(const db::Row& r) {
    TrbTemplate t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.template_key, db::col_text(r, 1));
    TB_TRY(t.category, col_enum<TemplateCategory>(r, 2));
    TB_TRY(t.title, db::col_text(r, 3));
    TB_TRY(t.source_type, col_enum<TemplateSourceType>(r, 4));
    TB_TRY(t.body_template, db::col_text(r, 5));
    // The optional texts read as none, and the JSON cells as their empty
    // values, when they hold no text at all: one hand-damaged template never
    // stops the billing library loading.
    TB_TRY(t.file_path, db::col_opt_text_or_none(r, 6));
    TB_TRY(t.file_hash, db::col_opt_text_or_none(r, 7));
    // Columns 8 to 11 are taken as views and turned into owned values straight away, because text
    // borrowed from an SQLite row does not outlive the step to the next row.
    TB_TRY(std::string_view map, db::col_text_view_or(r, 8, "{}"));
    t.placeholder_map = json::from_text_or_empty<docgen::PlaceholderMap>(map);
    TB_TRY(std::string_view detected, db::col_text_view_or(r, 9, "[]"));
    t.detected_placeholders = matter::detected_placeholders_from_column(detected);
    TB_TRY(std::string_view types, db::col_text_view_or(r, 10, "[]"));
    t.matter_types = json::from_text_or_empty<std::vector<std::string>>(types);
    TB_TRY(std::string_view letterhead, db::col_text_view_or(r, 11, "{}"));
    // Kept as raw JSON text, unlike the map and lists above, so nothing is parsed here.
    t.letterhead_override_json.assign(letterhead);
    TB_TRY(t.is_system, db::col_flag(r, 12));
    TB_TRY(t.is_active, db::col_flag(r, 13));
    TB_TRY(t.version_number, db::col_nearest_int32(r, 14));
    TB_TRY(t.parent_template_id, db::col_opt_text_or_none(r, 15));
    TB_TRY(t.sort_order, db::col_nearest_int32(r, 16));
    TB_TRY(t.usage_count, db::col_nearest_int32(r, 17));
    TB_TRY(t.created_at, col_time(r, 18));
    TB_TRY(t.updated_at, col_time(r, 19));
    return t;
}

// An absent text and an empty one count the same: both mean the filter was not filled in.
bool given(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

// The returned document is the one read after the save, so rows in `detail` that differ from the
// database are neither stored nor echoed back.
Result<TrbMatterDetail> save_trb_detail(db::Connection& c, const TrbMatterDetail& detail) {
    MatterBillingConfig billing = detail.billing;
    // The document's own matter id wins over whatever id its billing part carries, so the save,
    // the reload and the summary all concern one matter.
    billing.matter_id = detail.matter_id;
    TB_TRY_VOID(save_matter_billing(c, billing));
    TB_TRY(TrbMatterDetail now, load_matter_billing_context(c, detail.matter_id));
    // Has to follow the reload: the count and the unbilled total come from `now`. If the page sent
    // 3 entries while the database holds 5, the summary says 5.
    TB_TRY_VOID(repo::save_tool_summary(c, detail.matter_id, kToolId,
                                        TrbToolSummary{now.time_entries.size(), now.wip.unbilled_total_cents}));
    return now;
}

// Titles that fold to the same name are ordered by their exact text and then by id, so templates
// with equal sort order and title still come in a fixed order.
Result<std::vector<TrbTemplate>> list_trb_templates(db::Connection& c) {
    return db::read_rows<TrbTemplate>(
        c, template_select() + "WHERE deleted_at IS NULL ORDER BY sort_order, tb_name_fold(title), title, id", map_template);
}

Result<TrbTemplate> read_trb_template(db::Connection& c, const std::string& id) {
    TB_TRY(auto row, db::read_optional<TrbTemplate>(
                         c, template_select() + "WHERE id = ?1 AND deleted_at IS NULL", map_template, id));
    // A deleted template and an id that never existed give the same answer.
    if (!row) return AppError::not_found("Template");
    return std::move(*row);
}

// The first query decides which invoices match, and in what order; the loop below only fills them
// in, at one `read_invoice` call per hit, so up to 500.
Result<std::vector<InvoiceArchiveHit>> search_invoice_archive(db::Connection& c, const ArchiveFilter& f,
                                                              const MatterScope& scope) {
    std::vector<InvoiceArchiveHit> out;
    // This test must stay ahead of the query. Without it the missing profile would be bound as
    // null to ?1, and there null switches the owner condition off, so a scope that may see nothing
    // would see every matter.
    if (!scope.every_matter && !scope.profile_id) return out;
    const auto none = std::optional<std::string>{};
    // Turns an empty filter into null, which the query reads as no condition. A status of ""
    // therefore matches invoices of any status, where binding the empty text itself would look for
    // a status equal to "".
    const auto text = [](const std::optional<std::string>& s) { return given(s) ? s : std::nullopt; };
    // Holds the labels that come from the matter and client tables. The client is the live client
    // record's display name; when there is no such record, or it is deleted, the left join leaves
    // it null and the name stored on the matter is used.
    struct Row {
        std::string id, title;
        std::optional<std::string> reference, client, profile;
    };
    // The date bounds are the days they name (`tb_day`), so "2026-3-1" is
    // the first of March against the day of the stored creation time.
    TB_TRY(auto rows,
           db::read_rows<Row>(
               c,
               "SELECT i.id, m.title, m.reference, COALESCE(cl.display_name, m.client_name), m.profile_id "
               "FROM trb_invoices i JOIN matters m ON m.id = i.matter_id AND m.deleted_at IS NULL "
               "LEFT JOIN clients cl ON cl.id = m.client_id AND cl.deleted_at IS NULL "
               "WHERE i.deleted_at IS NULL AND (?1 IS NULL OR m.profile_id = ?1) AND (?2 IS NULL OR i.matter_id = ?2) "
               "AND (?3 IS NULL OR i.status = ?3) AND (?4 IS NULL OR substr(i.created_at, 1, 10) >= tb_day(?4)) "
               "AND (?5 IS NULL OR substr(i.created_at, 1, 10) <= tb_day(?5)) AND (?6 IS NULL OR "
               "instr(tb_fold(i.invoice_number), tb_fold(?6)) > 0 OR instr(tb_fold(m.title), tb_fold(?6)) > 0 OR "
               "instr(tb_fold(COALESCE(m.reference, '')), tb_fold(?6)) > 0 OR "
               "instr(tb_fold(COALESCE(cl.display_name, m.client_name, '')), tb_fold(?6)) > 0) "
               "ORDER BY i.created_at DESC, i.rowid DESC LIMIT 500",
               [](const db::Row& r) -> Result<Row> {
                   // The positions follow the SELECT list above. Reference, client and profile may
                   // be null: a matter without an owner appears only when the scope covers every
                   // matter, since null never equals a profile id.
                   Row x;
                   TB_TRY(x.id, db::col_text(r, 0));
                   TB_TRY(x.title, db::col_text(r, 1));
                   TB_TRY(x.reference, db::col_opt_text(r, 2));
                   TB_TRY(x.client, db::col_opt_text(r, 3));
                   TB_TRY(x.profile, db::col_opt_text(r, 4));
                   return x;
               },
               scope.every_matter ? none : scope.profile_id, text(f.matter_id), text(f.status), text(f.date_from),
               text(f.date_to), text(f.search)));
    for (auto& r : rows) {
        // One invoice that cannot be read ends the whole search with its error; the hits gathered
        // so far are not returned.
        TB_TRY(Invoice inv, read_invoice(c, r.id));
        // The labels are moved out of the row, which is why the loop takes it by non-const
        // reference. Its id has already been used by then.
        out.push_back({std::move(inv), std::move(r.title), std::move(r.reference), std::move(r.client),
                       std::move(r.profile)});
    }
    return out;
}

// The row's id and time are made here, so callers cannot set them. `details_json` is stored as
// given, without being parsed, and the insert names no time entry column.
Result<void> add_trb_audit(db::Connection& c, const std::string& matter_id, const std::optional<std::string>& invoice_id,
                           const std::string& action, const std::optional<std::string>& actor,
                           const std::optional<std::string>& details_json) {
    TB_TRY_VOID(c.execute(
        "INSERT INTO trb_audit_log (id, matter_id, invoice_id, action, actor_profile_id, details_json, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        db::new_uuid_v4(), matter_id, invoice_id, action, actor, details_json, trb_now_text()));
    return {};
}

// Rows written within the same instant share a `created_at`, so the rowid decides between them and
// the later insert comes first.
Result<std::vector<TrbAuditEntry>> list_trb_audit_log(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<TrbAuditEntry>(
        c,
        "SELECT id, matter_id, invoice_id, time_entry_id, action, actor_profile_id, details_json, created_at "
        "FROM trb_audit_log WHERE matter_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT 100",
        [](const db::Row& r) -> Result<TrbAuditEntry> {
            // Only the id, action and time are required to be present; the other columns may be
            // null and then read as none.
            TrbAuditEntry e;
            TB_TRY(e.id, db::col_text(r, 0));
            TB_TRY(e.matter_id, db::col_opt_text(r, 1));
            TB_TRY(e.invoice_id, db::col_opt_text(r, 2));
            TB_TRY(e.time_entry_id, db::col_opt_text(r, 3));
            TB_TRY(e.action, db::col_text(r, 4));
            TB_TRY(e.actor_profile_id, db::col_opt_text(r, 5));
            TB_TRY(e.details_json, db::col_opt_text(r, 6));
            TB_TRY(e.created_at, col_time(r, 7));
            return e;
        },
        matter_id);
}

}  // namespace tb::billing
