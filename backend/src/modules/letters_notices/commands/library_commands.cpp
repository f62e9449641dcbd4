// Settings, the matter detail, the template library, versions, matter-type
// defaults and the field listings.
#include "json/dispatch_bridge.hpp"

#include <nlohmann/json.hpp>
#include "lib/dispatch.hpp"
#include "modules/letters_notices/commands/commit.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/drafting/library_rules.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/letters_context.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::letters {
namespace {

// Though it reads, this takes the writer: load_lng_meta inserts the matter's meta row when there
// is none yet, which a read connection is not meant for.
Result<LngMatterDetail> lng_get_detail(AppState& state, std::string matter_id) {
    return in_write(state, [&](db::Connection& c) { return load_lng_meta(c, matter_id); });
}

Result<LngMatterDetail> lng_save_detail(AppState& state, LngMatterDetail detail) {
    return in_write(state, [&](db::Connection& c) -> Result<LngMatterDetail> {
        // What is announced and returned is the detail as read back after the save, with its
        // stored timestamps, letters and suggestions, not the one the page sent. Both steps share
        // one in_write, so an announcement that fails makes the whole command fail.
        TB_TRY(LngMatterDetail saved, save_lng_detail(c, detail));
        TB_TRY_VOID(announce_letters_change(c, saved.matter_id, json::to_text(saved), state.sync_events()));
        return saved;
    });
}

// The tool has no sample letters of its own: the matter's detail is made ready.
Result<LngMatterDetail> lng_load_sample_data(AppState& state, std::string matter_id) {
    // The same work as lng_get_detail: a first call makes the row in quick mode, and a later call
    // leaves the stored mode and notes as they are, so it can be repeated without overwriting
    // anything.
    return in_write(state, [&](db::Connection& c) { return load_lng_meta(c, matter_id); });
}

Result<LngSettings> lng_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return get_lng_settings(db.conn());
}

// Both checks come before the write and end the command on failure, so a refused save leaves the
// settings row as it was. The comparison with the stored row, the folder check and the save run on
// the one write connection.
Result<LngSettings> lng_save_settings(AppState& state, LngSettings settings) {
    return in_write(state, [&](db::Connection& c) -> Result<LngSettings> {
        // A row gone from under the running program is made again by this
        // save, as the first start made it: the restriction it held then is
        // the default one, so only a change from that asks for the master.
        LngSettings stored = default_lng_settings();
        // The count tells a missing row from one that cannot be read. With no row, `stored` keeps
        // the defaults; with a row, a failed read ends the save instead of passing the defaults
        // off as the stored restriction.
        TB_TRY(const std::int64_t rows, c.scalar_int("SELECT COUNT(*) FROM lng_settings WHERE id = 'default'"));
        if (rows > 0) {
            TB_TRY(stored, get_lng_settings(c));
        }
        // This must run before the save: afterwards the stored restriction would equal the
        // requested one and no change would be seen. For example, with no row the comparison is
        // between the default and the value sent.
        TB_TRY_VOID(session::require_master_to_change_archive_restriction(state, stored.restrict_archive_by_profile,
                                                                          settings.restrict_archive_by_profile));
        // The folder is kept as typed, as every other text of these settings;
        // exports read it trimmed, a blank one standing for none.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return save_lng_settings(c, settings);
    });
}

// No connection is opened here, unlike in the neighbouring commands: the resolver is given the
// whole state.
Result<std::string> lng_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

Result<std::vector<LngTemplate>> lng_list_templates(AppState& state, std::optional<std::string> profile_id) {
    TB_TRY(auto db, read_db(state));
    return list_lng_templates(db.conn(), profile_id);
}

Result<LngTemplate> lng_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return get_lng_template(db.conn(), id);
}

Result<LngTemplate> lng_upsert_template(AppState& state, LngTemplate t) {
    // The template is moved out of the captured parameter, so the lambda can be run once only; a
    // second run would store a moved-from template.
    return in_write(state, [&](db::Connection& c) { return upsert_lng_template(c, std::move(t)); });
}

Result<void> lng_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return lng_library().remove(c, id); });
}

Result<bool> lng_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state,
                    [&](db::Connection& c) { return lng_library().toggle_favourite(c, profile_id, template_id); });
}

// Puts a library template back to its default. The refusals come first, on the row as stored, so
// nothing is restored for a template that may not be; the customisation state is then worked out
// on the restored row.
Result<LngTemplate> lng_restore_template_default(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) -> Result<LngTemplate> {
        TB_TRY(LngTemplate t, get_lng_template(c, id));
        TB_TRY_VOID(drafting::check_restore(t));
        // The once-off slot is refused by its key, separately from the shared check above, which
        // is not told about this tool's special slot.
        if (t.template_key == "once_off") return AppError::validation("Once-off slot cannot be restored");
        TB_TRY(LngTemplate stored, lng_library().restore_default(c, state.data_dir(), id));
        // Applied after the restore, so that the returned template describes the restored state
        // and not the one before it. It changes the copy handed back; no write follows it here.
        apply_customisation_status(stored);
        return stored;
    });
}

Result<LngTemplate> lng_update_template_body(AppState& state, std::string id, std::string body) {
    return in_write(state, [&](db::Connection& c) { return update_lng_template_body(c, state.data_dir(), id, body); });
}

Result<TemplateUploadResult> lng_upload_docx_template(AppState& state, std::string file_name, std::string content,
                                                      std::string title, std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    // The upload is read before in_write, so the writer is not held during that work, and content
    // that cannot be read is refused before any template row is touched.
    TB_TRY(auto file, lng_library().read_upload(content, state.data_dir()));
    return in_write(state, [&](db::Connection& c) {
        return upload_lng_docx_template(c, state.data_dir(), file, title, letter_category_from_str(category));
    });
}

// Swaps the document of an existing template. Only the id and the file go to the store, so the
// title and category are not part of this request, unlike in lng_upload_docx_template.
Result<TemplateUploadResult> lng_replace_template_docx(AppState& state, std::string id, std::string file_name,
                                                       std::string content) {
    (void)file_name;
    // Read ahead of the write for the same reason as in lng_upload_docx_template: a bad file ends
    // the command while the writer is still free.
    TB_TRY(auto file, lng_library().read_upload(content, state.data_dir()));
    return in_write(state, [&](db::Connection& c) { return replace_lng_template_docx(c, state.data_dir(), id, file); });
}

// Works on a read connection and so stores nothing; the mapping the user settles on is saved by a
// separate call to lng_save_placeholder_map.
Result<std::vector<templates::DetectedPlaceholder>> lng_detect_placeholders(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return detect_lng_placeholders(db.conn(), state.data_dir(), id);
}

Result<LngTemplate> lng_save_placeholder_map(AppState& state, std::string id, templates::PlaceholderMap map) {
    // The map is moved into the store, so `map` must not be used after this call.
    return in_write(state, [&](db::Connection& c) { return save_lng_placeholder_map(c, id, std::move(map)); });
}

Result<TemplateVersion> lng_save_template_version(AppState& state, std::string id, std::string label) {
    return in_write(state, [&](db::Connection& c) { return save_lng_template_version(c, id, label); });
}

Result<std::vector<TemplateVersion>> lng_list_template_versions(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return list_lng_template_versions(db.conn(), id);
}

// The rows set here feed suggest_lng_letters, which offers the named template, with priority 60,
// for each matter whose type matches the row.
Result<MatterTypeDefault> lng_set_matter_type_default(AppState& state, std::string matter_type, std::string category,
                                                      std::string template_id) {
    return in_write(state, [&](db::Connection& c) {
        return set_lng_matter_type_default(c, matter_type, category, template_id);
    });
}

Result<std::vector<MatterTypeDefault>> lng_list_matter_type_defaults(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_lng_matter_type_defaults(db.conn());
}

// Gives the values a letter would be merged with for this matter. The settings read here are the
// program's general ones, not this tool's lng_settings, and the branding is read beside them; if
// either cannot be read, the command fails instead of showing fields with gaps. The result goes
// out as plain JSON, with no record type of its own.
Result<nlohmann::json> lng_get_matter_fields(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(auto s, repo::read_settings(db.conn()));
    TB_TRY(auto b, repo::read_branding(db.conn()));
    return nlohmann::json(firm_templates::letters_render_context(db.conn(), matter_id, s, b));
}

// The field listing for one matter, hence the connection and the id; lng_list_placeholder_catalog
// below needs neither.
Result<std::vector<firm_templates::FieldCatalogEntry>> lng_list_available_fields(AppState& state,
                                                                                 std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return firm_templates::lng_field_groups(db.conn(), matter_id);
}

// Takes no AppState, which is why it is registered with command_without_state.
Result<std::vector<firm_templates::FieldCatalogEntry>> lng_list_placeholder_catalog() {
    return firm_templates::letters_placeholder_catalog();
}

// A matter that does not exist gives an empty list here, not an error; other read failures are
// passed on.
Result<std::vector<LetterSuggestion>> lng_suggest_letters(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    return suggest_lng_letters(db.conn(), matter_id);
}

}  // namespace

// The first string is the interface name, which must match this tool's entry in
// commands/catalogue.cpp; the strings after the function name its arguments in parameter order,
// leaving out the state. Those without argument names are marked kNoArguments there, so a command
// that gains an argument needs both places changed.
TB_COMMANDS(letters_notices_library) {
    reg.command("lng_get_detail", lng_get_detail, "matterId");
    reg.command("lng_save_detail", lng_save_detail, "detail");
    reg.command("lng_load_sample_data", lng_load_sample_data, "matterId");
    reg.command("lng_get_settings", lng_get_settings);
    reg.command("lng_save_settings", lng_save_settings, "settings");
    reg.command("lng_get_default_exports_path", lng_get_default_exports_path);
    reg.command("lng_list_templates", lng_list_templates, "profileId");
    reg.command("lng_get_template", lng_get_template, "templateId");
    reg.command("lng_upsert_template", lng_upsert_template, "template");
    reg.command("lng_delete_template", lng_delete_template, "templateId");
    reg.command("lng_toggle_favourite", lng_toggle_favourite, "profileId", "templateId");
    reg.command("lng_restore_template_default", lng_restore_template_default, "templateId");
    reg.command("lng_update_template_body", lng_update_template_body, "templateId", "body");
    reg.command("lng_upload_docx_template", lng_upload_docx_template, "fileName", "contentBase64", "title", "category");
    // The names are the page's, not the C++ ones: templateId fills `id`, fileName fills
    // `file_name` and contentBase64 fills `content`. As all three are strings, a swapped pair
    // would still compile and put the wrong text in each.
    reg.command("lng_replace_template_docx", lng_replace_template_docx, "templateId", "fileName", "contentBase64");
    reg.command("lng_detect_placeholders", lng_detect_placeholders, "templateId");
    reg.command("lng_save_placeholder_map", lng_save_placeholder_map, "templateId", "map");
    reg.command("lng_save_template_version", lng_save_template_version, "templateId", "label");
    reg.command("lng_list_template_versions", lng_list_template_versions, "templateId");
    reg.command("lng_set_matter_type_default", lng_set_matter_type_default, "matterType", "category", "templateId");
    reg.command("lng_list_matter_type_defaults", lng_list_matter_type_defaults);
    reg.command("lng_get_matter_fields", lng_get_matter_fields, "matterId");
    reg.command("lng_list_available_fields", lng_list_available_fields, "matterId");
    reg.command_without_state("lng_list_placeholder_catalog", lng_list_placeholder_catalog);
    reg.command("lng_suggest_letters", lng_suggest_letters, "matterId");
}

}  // namespace tb::letters
