/*
 * Stores letter templates as rows of one table and reads them back through one column list and one
 * row mapper. A row counts as live while its `deleted_at` is null, and lookups see live rows only.
 * Create, update and set-default write first and then answer the row read back, so the caller gets
 * what was stored. Whichever of them makes a template the default first runs `clear_defaults` for
 * its type, and that order matters. Exports get their letter through
 * `default_pra_custom_template`, which leans on the list's sort order as its last resort.
 */
#include "modules/pra_builder/db/templates_store.hpp"

#include <chrono>

#include "base/shown_value.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/pra_builder/engine/text.hpp"

namespace tb::pra {

namespace {

// The column order is a contract with `template_from_row`, which reads by position 0 to 6; a
// column added in the middle shifts the rest. The trailing space lets callers append their WHERE
// directly.
constexpr const char* kCols = "SELECT id, name, template_type, content, is_default, created_at, updated_at "
                              "FROM pra_custom_templates ";

Result<CustomTemplate> template_from_row(const db::Row& r) {
    CustomTemplate t;
    TB_TRY(t.id, db::col_text(r, 0));
    TB_TRY(t.name, db::col_text(r, 1));
    TB_TRY(auto type, db::col_text(r, 2));
    t.template_type = template_type_from_stored(type);
    TB_TRY(t.content, db::col_text(r, 3));
    TB_TRY(t.is_default, db::col_flag(r, 4));
    TB_TRY(t.created_at, db::col_text(r, 5));
    TB_TRY(t.updated_at, db::col_text(r, 6));
    return t;
}

// Drops the flag from every live row of the type, so it has to run before the caller flags its own
// row; run afterwards, it would clear that one too.
Result<void> clear_defaults(db::Connection& c, TemplateType type) {
    TB_TRY_VOID(c.execute("UPDATE pra_custom_templates SET is_default = 0 WHERE template_type = ?1 AND deleted_at IS NULL",
                          std::string(template_type_text(type))));
    return {};
}

// Non-ASCII letters are spelled as UTF-8 bytes. A hex escape swallows every hex digit that follows
// it, so the character after one must not be 0-9 or a-f; here an "i" and a space end them.
constexpr const char* kStandardCoverLetter =
    "{{firm_name}}\n{{address_line1}}\n{{city}}, {{county}} {{eircode}}\n\nDate: {{date}}\n\nTailte \xC3\x89ireann\n"
    "Property Registration Authority\nRoscommon Office\n[or Henrietta Street, Dublin \xE2\x80\x93 as applicable]\n\n"
    "Re: {{matter_title}}\nReference: {{matter_reference}}\nClient: {{client_name}}\n\nDear Sir/Madam,\n\n"
    "Please find enclosed the application documents for registration in respect of the above matter.\n\n"
    "Property: {{property_address}}\nFolio(s): {{folio_numbers}}\n\nDocuments enclosed:\n{{checklist_summary}}\n\n"
    "Should you require any further information, please do not hesitate to contact the undersigned.\n\n"
    "Yours faithfully,\n\n\n{{firm_name}}\nTel: {{phone}}\nEmail: {{email}}";

}  // namespace

Result<std::vector<CustomTemplate>> list_custom_templates(db::Connection& c, const std::optional<TemplateType>& type) {
    std::string sql = std::string(kCols) + "WHERE deleted_at IS NULL";
    // The type's own fixed name, never user text.
    if (type) sql += " AND template_type = '" + std::string(template_type_text(*type)) + "'";
    // The flag is stored as 0 or 1, so descending order puts the default first.
    // `default_pra_custom_template` takes the front of this list and depends on the order.
    sql += " ORDER BY is_default DESC, name ASC";
    return db::read_rows<CustomTemplate>(c, sql, template_from_row);
}

Result<CustomTemplate> get_custom_template(db::Connection& c, const std::string& id) {
    // A softly deleted template is reported as not found, just like an id that never existed.
    TB_TRY(auto t, db::read_optional<CustomTemplate>(c, std::string(kCols) + "WHERE id = ?1 AND deleted_at IS NULL",
                                                     template_from_row, id));
    if (!t) return AppError::not_found("Template not found: " + text::shown_id(id));
    return std::move(*t);
}

Result<CustomTemplate> create_custom_template(db::Connection& c, const CreateCustomTemplateInput& input) {
    const std::string id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    const bool make_default = input.is_default.value_or(false);
    if (make_default) TB_TRY_VOID(clear_defaults(c, input.template_type));
    TB_TRY_VOID(c.execute("INSERT INTO pra_custom_templates (id, name, template_type, content, is_default, created_at, "
                          "updated_at, sync_status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'local')",
                          id, input.name, std::string(template_type_text(input.template_type)), input.content,
                          make_default ? 1 : 0, now, now));
    return get_custom_template(c, id);
}

Result<CustomTemplate> update_custom_template(db::Connection& c, const UpdateCustomTemplateInput& input) {
    TB_TRY(CustomTemplate current, get_custom_template(c, input.id));
    // An absent flag keeps the stored one. An explicit false on the current default leaves its
    // type without any default, which the export lookup copes with.
    const bool flag = input.is_default.value_or(current.is_default);
    // Other rows need clearing only when this one turns from non-default to default.
    if (flag && !current.is_default) TB_TRY_VOID(clear_defaults(c, current.template_type));
    // The template type is not among the written columns, so a template keeps the type it was
    // created with.
    TB_TRY_VOID(c.execute("UPDATE pra_custom_templates SET name = ?1, content = ?2, is_default = ?3, updated_at = ?4, "
                          "sync_status = 'pending' WHERE id = ?5 AND deleted_at IS NULL",
                          input.name, input.content, flag ? 1 : 0, db::now_rfc3339(), input.id));
    return get_custom_template(c, input.id);
}

Result<CustomTemplate> set_default_custom_template(db::Connection& c, const std::string& id) {
    // Read first for two reasons: it supplies the type to clear, and an unknown or deleted id
    // fails here, before the present default loses its flag.
    TB_TRY(CustomTemplate current, get_custom_template(c, id));
    TB_TRY_VOID(clear_defaults(c, current.template_type));
    TB_TRY_VOID(c.execute("UPDATE pra_custom_templates SET is_default = 1, updated_at = ?1, sync_status = 'pending' "
                          "WHERE id = ?2",
                          db::now_rfc3339(), id));
    return get_custom_template(c, id);
}

Result<void> delete_custom_template(db::Connection& c, const std::string& id) {
    // The flag goes together with the deletion, so a deleted row never holds the default. An id
    // that matches no row changes nothing and still succeeds.
    TB_TRY_VOID(c.execute("UPDATE pra_custom_templates SET deleted_at = ?1, is_default = 0, sync_status = 'pending' "
                          "WHERE id = ?2",
                          db::now_rfc3339(), id));
    return {};
}

Result<CustomTemplate> import_custom_template(db::Connection& c, const CustomTemplatePack& pack) {
    // Passing false leaves the present default alone. Each import gets a fresh id, so importing
    // one pack twice gives two templates.
    return create_custom_template(
        c, CreateCustomTemplateInput{pack.template_.name, pack.template_.template_type, pack.template_.content, false});
}

Result<void> seed_pra_custom_templates(db::Connection& c) {
    // Live rows of every type count: a single fee note is enough to keep the standard letter from
    // being added.
    TB_TRY(auto live, db::read_count(c, "SELECT COUNT(*) FROM pra_custom_templates WHERE deleted_at IS NULL"));
    if (live >= 1) return {};
    const std::string now = db::now_rfc3339();
    TB_TRY_VOID(c.execute("INSERT INTO pra_custom_templates (id, name, template_type, content, is_default, created_at, "
                          "updated_at, sync_status) VALUES (?1, ?2, 'cover_letter', ?3, 1, ?4, ?5, 'local')",
                          db::new_uuid_v4(), "Standard PRA Cover Letter", kStandardCoverLetter, now, now));
    return {};
}

Result<CustomTemplate> default_pra_custom_template(db::Connection& c, const std::optional<std::string>& id) {
    // A given id is used whatever its type, and a missing one is an error rather than a reason to
    // fall back to the default.
    if (id) return get_custom_template(c, *id);
    TB_TRY(auto chosen, db::read_optional<CustomTemplate>(
                            c, std::string(kCols) + "WHERE template_type = ?1 AND is_default = 1 AND deleted_at IS NULL "
                                                    "LIMIT 1",
                            template_from_row, std::string("cover_letter")));
    if (chosen) return std::move(*chosen);
    // Reached only when no live cover letter is flagged, so the list is ordered by name alone: of
    // "Beta" and "Alpha", "Alpha" is taken.
    TB_TRY(auto letters, list_custom_templates(c, TemplateType::cover_letter));
    if (letters.empty()) return AppError::not_found("No cover letter template found");
    return letters.front();
}

CustomTemplatePack pack_of(const CustomTemplate& t) {
    // The system clock's tick differs between platforms, hence the explicit cast to nanoseconds.
    return CustomTemplatePack{kPackFormat, kPackVersion,
                              json::UtcDateTime::from_sys(std::chrono::time_point_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now())),
                              t};
}

std::string pack_entry_name(const CustomTemplate& t) { return sanitize_file_stem(t.name) + ".pra-template.json"; }

}  // namespace tb::pra
