// The will library: listing, reads, writes, favourites, body edits,
// versions, restores, the firm's Word files, placeholders; the settings; and
// the firm's matter-type defaults.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/will_drafter/commands/commit.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/engine/fields.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "services/drafting/library_rules.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"

namespace tb::wills {

namespace {

using templates::DetectedPlaceholder;
using templates::PlaceholderMap;
using templates::TemplateVersion;

Result<WdSettings> wd_get_settings(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return load_will_settings(db.conn());
}

Result<WdSettings> wd_save_settings(AppState& state, WdSettings settings) {
    return in_write(state, [&](db::Connection& c) -> Result<WdSettings> {
        // The stored settings are read inside the write transaction, so the comparison below is
        // made with the very values that the save replaces.
        TB_TRY(WdSettings stored, load_will_settings(c));
        // The check needs the old and the new value, because it is the change of the restriction
        // that calls for a master, not the saving of settings as such. It stands before the save,
        // so a refusal leaves the whole settings row as it was, other fields included.
        TB_TRY_VOID(session::require_master_to_change_archive_restriction(state, stored.restrict_archive_by_profile,
                                                                          settings.restrict_archive_by_profile));
        // The folder is stored as typed, an empty one as empty.
        TB_TRY_VOID(exports::check_tool_export_folder(c, state.data_dir(), kToolId, settings.default_exports_path,
                                                      exports::FolderText::as_sent));
        return save_will_settings(c, settings);
    });
}

// Hands over the whole state and opens no reader of its own, unlike the other reads here.
Result<std::string> wd_get_default_exports_path(AppState& state) {
    return exports::resolve_default_exports_path(state);
}

Result<std::vector<WdTemplate>> wd_list_templates(AppState& state, std::optional<std::string> profile_id) {
    TB_TRY(auto db, read_db(state));
    return wd_library().list_active(db.conn(), profile_id);
}

Result<WdTemplate> wd_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return wd_library().get(db.conn(), id);
}

// A caller's file path or hash is never taken: only the library writes the
// files it later reads or deletes.
Result<WdTemplate> wd_upsert_template(AppState& state, WdTemplate t) {
    // The record is moved out of t when the lambda runs, so the lambda serves for one run only and
    // t must not be read afterwards.
    return in_write(state, [&](db::Connection& c) { return wd_library().upsert(c, std::move(t)); });
}

Result<void> wd_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return wd_library().remove(c, id); });
}

Result<bool> wd_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state,
                    [&](db::Connection& c) { return wd_library().toggle_favourite(c, profile_id, template_id); });
}

// Lookup, check and update share one write transaction, so the template that was checked is the
// one that is changed; no other writer can come between. An unknown id or a refused edit returns
// before update_body is reached.
Result<WdTemplate> wd_update_template_body(AppState& state, std::string template_id, std::string body) {
    return in_write(state, [&](db::Connection& c) -> Result<WdTemplate> {
        TB_TRY(WdTemplate t, wd_library().get(c, template_id));
        TB_TRY_VOID(drafting::check_body_edit(t));
        return wd_library().update_body(c, state.data_dir(), template_id, body);
    });
}

// Built like wd_update_template_body, but with its own rule: whether a template may be restored is
// a separate question from whether its text may be edited, so the two checks are not
// interchangeable.
Result<WdTemplate> wd_restore_template_default(AppState& state, std::string template_id) {
    return in_write(state, [&](db::Connection& c) -> Result<WdTemplate> {
        TB_TRY(WdTemplate t, wd_library().get(c, template_id));
        TB_TRY_VOID(drafting::check_restore(t));
        return wd_library().restore_default(c, state.data_dir(), template_id);
    });
}

Result<WdTemplateUploadResult> wd_upload_docx_template(AppState& state, std::string file_name,
                                                       std::string content_base64, std::string title,
                                                       std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    // The upload is read before the write begins, so the writer is not held for it and an upload
    // that cannot be read never opens a transaction.
    TB_TRY(auto file, wd_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](db::Connection& c) -> Result<WdTemplateUploadResult> {
        // The category arrives as text and is converted on the way in. The answer pairs the new
        // template with the placeholders detected in its file, so the page needs no second request
        // to show them. The underscore in template_ is there because template is a C++ keyword.
        TB_TRY(auto up, wd_library().upload(c, state.data_dir(), file, title, category_from_text(category)));
        return WdTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

// Gives an existing template a new Word file. file_name is unused for the same reason as in
// wd_upload_docx_template, but stays in the signature because the request's keys are matched to
// parameters by position.
Result<WdTemplateUploadResult> wd_replace_template_docx(AppState& state, std::string template_id,
                                                        std::string file_name, std::string content_base64) {
    (void)file_name;
    TB_TRY(auto file, wd_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](db::Connection& c) -> Result<WdTemplateUploadResult> {
        // The record is fetched only for the check; replace is given the id and not this copy.
        // Reading it inside the transaction means the rule is applied to the template as it stands
        // when the file is swapped.
        TB_TRY(WdTemplate t, wd_library().get(c, template_id));
        TB_TRY_VOID(drafting::check_replacement(t));
        TB_TRY(auto up, wd_library().replace(c, state.data_dir(), template_id, file));
        return WdTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

// The placeholders of the template's Word file, or of its text, as they read now.
Result<std::vector<DetectedPlaceholder>> wd_detect_placeholders(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    // Detection works from this row and the data folder and is given no connection, so what it
    // finds is answered and not stored. Keeping a mapping is the work of wd_save_placeholder_map.
    TB_TRY(WdTemplate t, wd_library().get(db.conn(), template_id));
    // The Word file whenever the template names one (whatever its source), its
    // text when it names none or the file cannot be read.
    return wd_library().detect_placeholders(state.data_dir(), t);
}

Result<WdTemplate> wd_save_placeholder_map(AppState& state, std::string template_id, PlaceholderMap map) {
    return in_write(state, [&](db::Connection& c) -> Result<WdTemplate> {
        // The whole record is read first so that every field but the map is written back with its
        // stored value.
        TB_TRY(WdTemplate t, wd_library().get(c, template_id));
        // The map is replaced, not merged: if the stored map has entries for A and B and the page
        // sends only A, B is gone. The page must send the full map each time.
        t.placeholder_map = std::move(map);
        // The record comes from the library, with its own file path and hash, so it goes through
        // store and not through upsert, which is for records sent by a caller.
        return wd_library().store(c, std::move(t));
    });
}

Result<TemplateVersion> wd_save_template_version(AppState& state, std::string template_id, std::string label) {
    return in_write(state, [&](db::Connection& c) { return wd_library().save_version(c, template_id, label); });
}

Result<std::vector<TemplateVersion>> wd_list_template_versions(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    return wd_library().list_versions(db.conn(), template_id);
}

Result<WdMatterTypeDefault> wd_set_matter_type_default(AppState& state, std::string matter_type,
                                                       std::string category, std::string template_id) {
    // "wd" marks the default as this tool's. The list command below must use the same prefix, or
    // it would not find what is set here.
    return in_write(state, [&](db::Connection& c) {
        return tool_templates::set_matter_type_default_record<WdMatterTypeDefault>(
            c, "wd", matter_type, category_from_text(category), template_id);
    });
}

Result<std::vector<WdMatterTypeDefault>> wd_list_matter_type_defaults(AppState& state) {
    TB_TRY(auto db, read_db(state));
    // The category is stored as text, so the shared reader is given this tool's own conversion. It
    // is the same category_from_text that the setting command applies, so both sides agree on what
    // a text means.
    return tool_templates::list_matter_type_default_records<WdMatterTypeDefault>(
        db.conn(), "wd", [](const std::string& stored) { return category_from_text(stored); });
}

}  // namespace

// Keys pair with parameters by position, so names may differ: "templateId" feeds the parameter id
// of wd_get_template. "fileName" has to stay listed although both handlers ignore it; without it,
// "contentBase64" would land in file_name.
TB_COMMANDS(will_drafter_templates) {
    reg.command("wd_get_settings", wd_get_settings);
    reg.command("wd_save_settings", wd_save_settings, "settings");
    reg.command("wd_get_default_exports_path", wd_get_default_exports_path);
    reg.command("wd_list_templates", wd_list_templates, "profileId");
    reg.command("wd_get_template", wd_get_template, "templateId");
    reg.command("wd_upsert_template", wd_upsert_template, "template");
    reg.command("wd_delete_template", wd_delete_template, "templateId");
    reg.command("wd_toggle_favourite", wd_toggle_favourite, "profileId", "templateId");
    reg.command("wd_update_template_body", wd_update_template_body, "templateId", "body");
    reg.command("wd_restore_template_default", wd_restore_template_default, "templateId");
    reg.command("wd_upload_docx_template", wd_upload_docx_template, "fileName", "contentBase64", "title", "category");
    reg.command("wd_replace_template_docx", wd_replace_template_docx, "templateId", "fileName", "contentBase64");
    reg.command("wd_detect_placeholders", wd_detect_placeholders, "templateId");
    reg.command("wd_save_placeholder_map", wd_save_placeholder_map, "templateId", "map");
    reg.command("wd_save_template_version", wd_save_template_version, "templateId", "label");
    reg.command("wd_list_template_versions", wd_list_template_versions, "templateId");
    reg.command("wd_set_matter_type_default", wd_set_matter_type_default, "matterType", "category", "templateId");
    reg.command("wd_list_matter_type_defaults", wd_list_matter_type_defaults);
}

}  // namespace tb::wills
