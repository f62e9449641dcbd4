/*
 * Stores the register's settings and its library of undertaking templates, and makes undertakings
 * from those templates. Settings live in one row with the id 'default'; until it exists, reads
 * answer with defaults built on the spot and write nothing. Templates are read through one ordered
 * list of live rows, which saving and creating from a template also search, so a binned template
 * is not found by either. Saves read their result back from the database, so the caller gets what
 * was stored and not what was sent.
 */
#include "modules/undertakings_register/db/library.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/seed_rows.hpp"
#include "db/stored_flag.hpp"
#include "db/taken_values.hpp"
#include "modules/undertakings_register/db/store.hpp"
#include "modules/undertakings_register/engine/clock.hpp"

namespace tb::undertakings {

namespace {

// Used only while no settings row exists; once one is saved, its own text is read, even if that is
// empty.
constexpr const char* kDisclaimer =
    "This register is prepared for professional use only and does not constitute legal advice. Undertakings should "
    "be reviewed against the contract, correspondence, and closing documentation.";

// Columns are read by position, so the order here must stay in step with the SELECT in
// list_ur_templates; a column added in the middle shifts every index after it.
Result<UrTemplate> read_ur_template_row(const db::Row& r) {
    UrTemplate t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.template_key, db::col_text(r, 1));
    TB_TRY(t.category, db::col_text(r, 2));
    TB_TRY(t.title, db::col_text(r, 3));
    TB_TRY(t.body_template, db::col_text(r, 4));
    TB_TRY(std::string direction, db::col_text(r, 5));
    t.direction = direction_from_text(direction);
    // Read first as an optional value to tell NULL apart: a template with no due days keeps
    // default_due_days unset, which is different from zero days.
    TB_TRY(auto due, db::col_opt_int64(r, 6));
    if (due) {
        // Read as a 32-bit count, so a stored value beyond it is refused
        // rather than cut to some other number of days.
        TB_TRY(t.default_due_days, db::col_int32(r, 6));
    }
    TB_TRY(std::string risk, db::col_text(r, 7));
    t.risk_level = risk_level_from_text(risk);
    // Text left here by a hand edit, an import or an older build reads by its
    // spelling or as the column's default (the firm's own), rather than
    // closing the whole library; the next save writes it as a number.
    TB_TRY(t.is_system, db::col_flag_or(r, 8, false));
    TB_TRY(t.sort_order, db::col_nearest_int32(r, 9));
    TB_TRY(std::string created, db::col_text(r, 10));
    TB_TRY(std::string updated, db::col_text(r, 11));
    t.created_at = db::stored_utc(created);
    t.updated_at = db::stored_utc(updated);
    return t;
}

}  // namespace

// The letter and export texts come from the defaults declared on the table's own columns, so the
// wording is kept in the schema and not repeated here. The mode, the restriction and the export
// folder keep the values a new UrSettings starts with.
Result<UrSettings> ur_settings_defaults(db::Connection& c) {
    UrSettings s;
    s.disclaimer_text = kDisclaimer;
    // The two arrays are paired by index: texts[i] receives the default of columns[i]. They must
    // keep the same order and length, and the loop's limit of 5 must change with them.
    std::string* texts[] = {&s.register_export_template, &s.chase_letter_template, &s.fulfilment_letter_template,
                            &s.discharge_letter_template, &s.cover_letter_template};
    const char* columns[] = {"register_export_template", "chase_letter_template", "fulfilment_letter_template",
                             "discharge_letter_template", "cover_letter_template"};
    for (int i = 0; i < 5; ++i) {
        TB_TRY(*texts[i], db::seed::default_text_with_breaks(c, "ur_settings", columns[i]));
    }
    s.updated_at = ur_now();
    return s;
}

// A missing row is not an error but the state before the first save. A row that is there but
// cannot be read returns its error and does not fall back to the defaults, which would hide the
// firm's saved texts.
Result<UrSettings> read_ur_settings(db::Connection& c) {
    TB_TRY(auto row, db::read_optional<UrSettings>(
                         c,
                         "SELECT default_mode, restrict_register_by_profile, disclaimer_text, register_export_template, "
                         "chase_letter_template, fulfilment_letter_template, discharge_letter_template, "
                         "cover_letter_template, export_folder_path, updated_at FROM ur_settings WHERE id = 'default'",
                         [](const db::Row& r) -> Result<UrSettings> {
                             UrSettings s;
                             TB_TRY(std::string mode, db::col_text(r, 0));
                             s.default_mode = mode_from_text(mode);
                             // A number must fit 32 bits (a wider one is a damaged
                             // row); text left by a hand edit or an import reads by
                             // its spelling or as the column's default (restrict),
                             // so the register and its statistics still open.
                             if (sqlite3_column_type(r.raw(), 1) == SQLITE_INTEGER) {
                                 // Any number other than zero restricts, so a stored 2 reads the
                                 // same as 1.
                                 TB_TRY(std::int32_t restrict, db::col_int32(r, 1));
                                 s.restrict_register_by_profile = restrict != 0;
                             } else {
                                 TB_TRY(s.restrict_register_by_profile, db::col_flag_or(r, 1, true));
                             }
                             TB_TRY(s.disclaimer_text, db::col_text(r, 2));
                             TB_TRY(s.register_export_template, db::col_text(r, 3));
                             TB_TRY(s.chase_letter_template, db::col_text(r, 4));
                             TB_TRY(s.fulfilment_letter_template, db::col_text(r, 5));
                             TB_TRY(s.discharge_letter_template, db::col_text(r, 6));
                             TB_TRY(s.cover_letter_template, db::col_text(r, 7));
                             TB_TRY(s.export_folder_path, db::col_opt_text(r, 8));
                             TB_TRY(std::string updated, db::col_text(r, 9));
                             s.updated_at = db::stored_utc(updated);
                             return s;
                         }));
    if (!row) return ur_settings_defaults(c);
    return std::move(*row);
}

// Inserts the single row on the first save and updates it afterwards. The time written is taken
// here, so the updated_at the caller sends is ignored.
Result<UrSettings> write_ur_settings(db::Connection& c, const UrSettings& s) {
    const std::string now = db::now_rfc3339();
    TB_TRY(std::int64_t n, db::read_single(c, "SELECT COUNT(*) FROM ur_settings WHERE id = 'default'", db::col_int64));
    const std::string mode(mode_name(s.default_mode));
    if (n == 0) {
        TB_TRY_VOID(c.execute(
            "INSERT INTO ur_settings (id, default_mode, restrict_register_by_profile, disclaimer_text, "
            "register_export_template, chase_letter_template, fulfilment_letter_template, discharge_letter_template, "
            "cover_letter_template, export_folder_path, updated_at) VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10)",
            mode, s.restrict_register_by_profile, s.disclaimer_text, s.register_export_template,
            s.chase_letter_template, s.fulfilment_letter_template, s.discharge_letter_template, s.cover_letter_template,
            s.export_folder_path, now));
    } else {
        // Only a change to an existing row raises sync_version; the insert leaves it at the
        // column's default. A new settings column has to be added to both statements, to the bound
        // values and to the reader above.
        TB_TRY_VOID(c.execute(
            "UPDATE ur_settings SET default_mode = ?1, restrict_register_by_profile = ?2, disclaimer_text = ?3, "
            "register_export_template = ?4, chase_letter_template = ?5, fulfilment_letter_template = ?6, "
            "discharge_letter_template = ?7, cover_letter_template = ?8, export_folder_path = ?9, updated_at = ?10, "
            "sync_version = sync_version + 1 WHERE id = 'default'",
            mode, s.restrict_register_by_profile, s.disclaimer_text, s.register_export_template,
            s.chase_letter_template, s.fulfilment_letter_template, s.discharge_letter_template, s.cover_letter_template,
            s.export_folder_path, now));
    }
    return read_ur_settings(c);
}

// Rows with the same sort order fall back to their title, so the list keeps a steady order. Binned
// templates are left out.
Result<std::vector<UrTemplate>> list_ur_templates(db::Connection& c) {
    return db::read_rows<UrTemplate>(
        c,
        "SELECT id, template_key, category, title, body_template, direction, default_due_days, risk_level, is_system, "
        "sort_order, created_at, updated_at FROM ur_templates WHERE deleted_at IS NULL ORDER BY sort_order, title",
        read_ur_template_row);
}

Result<UrTemplate> save_ur_template(db::Connection& c, const UrTemplate& t) {
    // A template in the bin is not the caller's to edit: refused before any
    // write, so the binned row and its sync mark stay as they were.
    TB_TRY(bool binned, db::read_single(c, "SELECT COUNT(*) > 0 FROM ur_templates WHERE id = ?1 AND deleted_at IS NOT NULL",
                                        db::col_flag, t.id));
    // The same answer as at the end of this function, so a caller cannot tell a binned template
    // from one missing after the write.
    if (binned) return AppError::not_found("Template not found after save");
    // One live template per key, as the library's index keeps it.
    static constexpr db::UniqueColumn kTemplateKey{"ur_templates", "template_key", "deleted_at IS NULL", "Template key",
                                                   "template"};
    // Checked before either statement runs, so a key in use is answered as an error about the
    // template key and not as a failed constraint. A binned template does not hold its key: the
    // condition looks at live rows only.
    TB_TRY_VOID(db::refuse_taken(c, kTemplateKey, t.template_key, t.id));
    const std::string now = db::now_rfc3339();
    // Binned rows were turned away above, so a match here is a live template and the update cannot
    // bring one back from the bin.
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM ur_templates WHERE id = ?1", db::col_flag, t.id));
    const std::string direction(direction_name(t.direction)), risk(risk_name(t.risk_level));
    // The update leaves created_at alone, while the insert gives both times the same value. The
    // times the caller sends are not used in either case.
    if (exists) {
        TB_TRY_VOID(c.execute(
            "UPDATE ur_templates SET template_key = ?1, category = ?2, title = ?3, body_template = ?4, direction = ?5, "
            "default_due_days = ?6, risk_level = ?7, is_system = ?8, sort_order = ?9, updated_at = ?10, "
            "sync_version = sync_version + 1 WHERE id = ?11",
            t.template_key, t.category, t.title, t.body_template, direction, t.default_due_days, risk, t.is_system,
            t.sort_order, now, t.id));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO ur_templates (id, template_key, category, title, body_template, direction, default_due_days, "
            "risk_level, is_system, sort_order, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
            "?10, ?11, ?12)",
            t.id, t.template_key, t.category, t.title, t.body_template, direction, t.default_due_days, risk,
            t.is_system, t.sort_order, now, now));
    }
    // Read back through the live list so that the answer carries the stored times and passes
    // through the same reading rules as any other template.
    TB_TRY(auto all, list_ur_templates(c));
    for (auto& x : all)
        if (x.id == t.id) return x;
    return AppError::not_found("Template not found after save");
}

// Marks the row as binned and keeps it, raising its sync version with the mark. System templates
// are shut out by the WHERE clause: naming one, or an id that does not exist, changes no row and
// still answers success.
Result<void> delete_ur_template(db::Connection& c, const std::string& template_id) {
    TB_TRY_VOID(c.execute(
        "UPDATE ur_templates SET deleted_at = ?1, sync_version = sync_version + 1 WHERE id = ?2 AND is_system = 0",
        db::now_rfc3339(), template_id));
    return {};
}

Result<Undertaking> create_undertaking_from_template(db::Connection& c, const std::string& matter_id,
                                                     const std::string& template_id,
                                                     const std::optional<std::string>& actor) {
    TB_TRY(auto all, list_ur_templates(c));
    // Points into the list above, which must stay alive and unchanged until the fields have been
    // copied.
    const UrTemplate* t = nullptr;
    for (const auto& x : all)
        if (x.id == template_id) t = &x;
    if (!t) return AppError::not_found("Template not found");
    Undertaking u = new_undertaking(matter_id);
    u.title = t->title;
    u.description = t->body_template;
    u.category = t->category;
    u.direction = t->direction;
    u.risk_level = t->risk_level;
    u.template_key = t->template_key;
    u.source_tool = "template";
    // The template's id goes in the source reference and its key in template_key. The title and
    // wording are copied, so later edits to the template do not reach undertakings already made
    // from it.
    u.source_ref = t->id;
    u.status = UndertakingStatus::active;
    // With 14 default days the undertaking is due 14 days from today and the reminder falls on day
    // 11. Without default days neither date is set here. The count is widened before 3 is taken
    // off, so even the lowest 32-bit value cannot overflow.
    if (t->default_due_days) {
        TB_TRY(u.due_date, day_after_today(*t->default_due_days));
        TB_TRY(u.reminder_date, day_after_today(static_cast<long long>(*t->default_due_days) - 3));
    }
    return create_undertaking(c, u, actor);
}

}  // namespace tb::undertakings
