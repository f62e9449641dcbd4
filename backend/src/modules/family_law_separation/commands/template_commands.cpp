// The separation tool's library: listing, reads, writes, favourites, body
// edits, versions, restores, the firm's Word files, placeholders; and the
// firm's matter-type defaults.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/family_law_separation/commands/commit.hpp"
#include "modules/family_law_separation/db/library.hpp"
#include "services/drafting/field_names.hpp"
#include "services/drafting/library_rules.hpp"
#include "services/read_db.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"

namespace tb::family_law {

namespace {

using templates::DetectedPlaceholder;
using templates::PlaceholderMap;
using templates::TemplateVersion;

// Reads take their connection from read_db and never enter in_write. The profile is optional: it
// only decides which rows come back marked as favourites, so leaving it out still lists the
// library.
Result<std::vector<FlsTemplate>> fls_list_templates(AppState& state, std::optional<std::string> profile_id) {
    TB_TRY(auto db, read_db(state));
    return list_fls_templates(db.conn(), profile_id);
}

// Unlike the list, this fetches by id alone and does not apply the list's condition itself.
Result<FlsTemplate> fls_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return fls_library().get(db.conn(), id);
}

// A caller's file path or hash is never taken: only the library writes the
// files it later reads or deletes.
Result<FlsTemplate> fls_upsert_template(AppState& state, FlsTemplate t) {
    // The record is moved into the library, so nothing after this call may use t.
    return in_write(state, [&](db::Connection& c) { return fls_library().upsert(c, std::move(t)); });
}

Result<void> fls_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return fls_library().remove(c, id); });
}

Result<bool> fls_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state,
                    [&](db::Connection& c) { return fls_library().toggle_favourite(c, profile_id, template_id); });
}

// Reads the template, checks it and writes it inside one in_write call, so the check judges the
// same row that the update then changes. Splitting the read out would let another write slip in
// between the two.
Result<FlsTemplate> fls_update_template_body(AppState& state, std::string template_id, std::string body) {
    return in_write(state, [&](db::Connection& c) -> Result<FlsTemplate> {
        TB_TRY(FlsTemplate t, fls_library().get(c, template_id));
        // A refused edit returns here, before update_body is reached, so neither the row nor
        // anything under the data folder is touched by it.
        TB_TRY_VOID(drafting::check_body_edit(t));
        return fls_library().update_body(c, state.data_dir(), template_id, body);
    });
}

// Takes no text from the caller: the body put back is the built-in one the library looks up by the
// template's key. The order is the same as for a body edit, with check_restore deciding whether
// this template may be restored.
Result<FlsTemplate> fls_restore_template_default(AppState& state, std::string template_id) {
    return in_write(state, [&](db::Connection& c) -> Result<FlsTemplate> {
        TB_TRY(FlsTemplate t, fls_library().get(c, template_id));
        TB_TRY_VOID(drafting::check_restore(t));
        return fls_library().restore_default(c, state.data_dir(), template_id);
    });
}

Result<FlsTemplateUploadResult> fls_upload_docx_template(AppState& state, std::string file_name,
                                                         std::string content_base64, std::string title,
                                                         std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    // The base64 content is read before in_write starts, so a bad upload fails without opening a
    // write, and a large one does not hold up other writers while it is decoded.
    TB_TRY(auto file, fls_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](db::Connection& c) -> Result<FlsTemplateUploadResult> {
        // The category arrives as free text and goes through category_from_text, the same
        // conversion the stored categories are read with, so written and read values agree.
        TB_TRY(auto up,
               fls_library().upload(c, state.data_dir(), file, title, drafting::category_from_text(category)));
        // The library's own upload result is repacked into the record this command answers with;
        // both parts are moved, so up is spent afterwards.
        return FlsTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

// Swaps the Word file behind an existing template. The id stays, and no title or category is
// taken, so this command cannot be used to change them.
Result<FlsTemplateUploadResult> fls_replace_template_docx(AppState& state, std::string template_id,
                                                          std::string file_name, std::string content_base64) {
    (void)file_name;
    TB_TRY(auto file, fls_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](db::Connection& c) -> Result<FlsTemplateUploadResult> {
        TB_TRY(FlsTemplate t, fls_library().get(c, template_id));
        // The check has to come before replace, because replace works on the stored file and not
        // only on the row.
        TB_TRY_VOID(drafting::check_replacement(t));
        TB_TRY(auto up, fls_library().replace(c, state.data_dir(), template_id, file));
        return FlsTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

// The placeholders of the template's Word file, or of its text, as they read now.
Result<std::vector<DetectedPlaceholder>> fls_detect_placeholders(AppState& state, std::string template_id) {
    // Nothing is written here: the placeholders found are answered to the caller, and keeping a
    // mapping for them takes a separate call to fls_save_placeholder_map.
    TB_TRY(auto db, read_db(state));
    TB_TRY(FlsTemplate t, fls_library().get(db.conn(), template_id));
    // The Word file whenever the template names one (whatever its source), its
    // text when it names none or the file cannot be read.
    return fls_library().detect_placeholders(state.data_dir(), t);
}

// Reads the whole record, exchanges only its map and stores it again. Doing this in one write
// keeps an edit made to the title or body in the meantime from being overwritten with older
// values.
Result<FlsTemplate> fls_save_placeholder_map(AppState& state, std::string template_id, PlaceholderMap map) {
    return in_write(state, [&](db::Connection& c) -> Result<FlsTemplate> {
        TB_TRY(FlsTemplate t, fls_library().get(c, template_id));
        // The map is replaced, not merged: a placeholder missing from the map sent is gone from
        // the stored one, and an empty map clears it.
        t.placeholder_map = std::move(map);
        return fls_library().store(c, std::move(t));
    });
}

// Only the id and a label are passed, so the version is taken from the template as stored. Text
// still unsaved in the editor has to be saved with fls_update_template_body first.
Result<TemplateVersion> fls_save_template_version(AppState& state, std::string template_id, std::string label) {
    return in_write(state, [&](db::Connection& c) { return fls_library().save_version(c, template_id, label); });
}

Result<std::vector<TemplateVersion>> fls_list_template_versions(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    return fls_library().list_versions(db.conn(), template_id);
}

// The "fls" argument separates this tool's defaults from those of other tools that share the same
// helper, so the list command below must pass the same prefix.
Result<FlsMatterTypeDefault> fls_set_matter_type_default(AppState& state, std::string matter_type,
                                                         std::string category, std::string template_id) {
    return in_write(state, [&](db::Connection& c) {
        return tool_templates::set_matter_type_default_record<FlsMatterTypeDefault>(
            c, "fls", matter_type, drafting::category_from_text(category), template_id);
    });
}

Result<std::vector<FlsMatterTypeDefault>> fls_list_matter_type_defaults(AppState& state) {
    TB_TRY(auto db, read_db(state));
    // The helper hands back the category as stored text; the lambda turns it into the record's
    // category type.
    return tool_templates::list_matter_type_default_records<FlsMatterTypeDefault>(
        db.conn(), "fls", [](const std::string& stored) { return drafting::category_from_text(stored); });
}

}  // namespace

// The strings after each function name its JSON arguments and are matched by position, not by the
// C++ parameter name: "templateId" fills the parameter called id in fls_get_template. The order
// must follow the parameters after AppState. Many of them are plain strings, so swapping
// "templateId" and "body" would still compile and pass the values the wrong way round.
TB_COMMANDS(family_law_separation_templates) {
    reg.command("fls_list_templates", fls_list_templates, "profileId");
    reg.command("fls_get_template", fls_get_template, "templateId");
    reg.command("fls_upsert_template", fls_upsert_template, "template");
    reg.command("fls_delete_template", fls_delete_template, "templateId");
    reg.command("fls_toggle_favourite", fls_toggle_favourite, "profileId", "templateId");
    reg.command("fls_update_template_body", fls_update_template_body, "templateId", "body");
    reg.command("fls_restore_template_default", fls_restore_template_default, "templateId");
    reg.command("fls_upload_docx_template", fls_upload_docx_template, "fileName", "contentBase64", "title", "category");
    reg.command("fls_replace_template_docx", fls_replace_template_docx, "templateId", "fileName", "contentBase64");
    reg.command("fls_detect_placeholders", fls_detect_placeholders, "templateId");
    reg.command("fls_save_placeholder_map", fls_save_placeholder_map, "templateId", "map");
    reg.command("fls_save_template_version", fls_save_template_version, "templateId", "label");
    reg.command("fls_list_template_versions", fls_list_template_versions, "templateId");
    reg.command("fls_set_matter_type_default", fls_set_matter_type_default, "matterType", "category", "templateId");
    // No argument names, since the function takes nothing but the state.
    reg.command("fls_list_matter_type_defaults", fls_list_matter_type_defaults);
}

}  // namespace tb::family_law
