// The tool's template library (listing, reads, writes, favourites, body
// edits, versions, restore, the firm's Word files, placeholders), the
// document suggestions and the matter-type defaults.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/leasehold_mud/commands/commit.hpp"
#include "modules/leasehold_mud/db/library.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "services/drafting/library_rules.hpp"
#include "services/read_db.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"

namespace tb::leasehold {

namespace {

using templates::DetectedPlaceholder;
using templates::PlaceholderMap;
using templates::TemplateVersion;

// The profile is optional and goes to the library as it came, so a listing can be asked for
// without naming one.
Result<std::vector<LmudTemplate>> lmud_list_templates(AppState& state, std::optional<std::string> profile_id) {
    TB_TRY(auto db, read_db(state));
    return lmud_library().list_active(db.conn(), profile_id);
}

Result<LmudTemplate> lmud_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return lmud_library().get(db.conn(), id);
}

// A caller's file path or hash is never taken: only the library writes the
// files it later reads or deletes.
Result<LmudTemplate> lmud_upsert_template(AppState& state, LmudTemplate t) {
    // The template is moved out of the captured t, so this lambda can do its work only once.
    return in_write(state, [&](db::Connection& c) { return lmud_library().upsert(c, std::move(t)); });
}

Result<void> lmud_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return lmud_library().remove(c, id); });
}

Result<bool> lmud_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state,
                    [&](db::Connection& c) { return lmud_library().toggle_favourite(c, profile_id, template_id); });
}

Result<LmudTemplate> lmud_update_template_body(AppState& state, std::string template_id, std::string body) {
    return in_write(state, [&](db::Connection& c) -> Result<LmudTemplate> {
        // The template is loaded for the check alone; update_body gets the id again. Both happen
        // inside one in_write call, so the template that passed the check is the one that is
        // changed.
        TB_TRY(LmudTemplate t, lmud_library().get(c, template_id));
        // The custom blank's key is handed over so that the shared rule can tell that template
        // from the others. A refusal returns before update_body is reached.
        TB_TRY_VOID(drafting::check_body_edit(t, kCustomBlankKey));
        return lmud_library().update_body(c, state.data_dir(), template_id, body);
    });
}

Result<TemplateVersion> lmud_save_template_version(AppState& state, std::string template_id, std::string label) {
    // Saves a version under the caller's label. The body is not sent with the request, so the
    // library has to take it from what is stored: unsaved edits on a page are not part of the
    // version.
    return in_write(state, [&](db::Connection& c) { return lmud_library().save_version(c, template_id, label); });
}

Result<std::vector<TemplateVersion>> lmud_list_template_versions(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    return lmud_library().list_versions(db.conn(), template_id);
}

Result<LmudTemplate> lmud_restore_template_default(AppState& state, std::string template_id) {
    return in_write(state, [&](db::Connection& c) -> Result<LmudTemplate> {
        TB_TRY(LmudTemplate t, lmud_library().get(c, template_id));
        // The check comes before restore_default, so a template it turns down keeps its present
        // body. Unlike the checks for body edits and replacements, it takes no custom blank key.
        TB_TRY_VOID(drafting::check_restore(t));
        return lmud_library().restore_default(c, state.data_dir(), template_id);
    });
}

Result<LmudTemplateUploadResult> lmud_upload_docx_template(AppState& state, std::string file_name,
                                                           std::string content_base64, std::string title,
                                                           std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    // The upload is read before in_write, so the writer is not held while the content is decoded,
    // and an unreadable upload ends the command with no template row touched.
    TB_TRY(auto file, lmud_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](db::Connection& c) -> Result<LmudTemplateUploadResult> {
        // The category arrives as text and is turned into the tool's own category here, by the
        // same function that reads stored categories in lmud_list_matter_type_defaults.
        TB_TRY(auto up, lmud_library().upload(c, state.data_dir(), file, title,
                                              lmud_template_category_from_text(category)));
        // The member is called template_ because template is a reserved word in C++. Both parts
        // are moved out, so up must not be used after this line.
        return LmudTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

// Puts a new Word file behind an existing template. Title and category are not parameters here,
// unlike in lmud_upload_docx_template, so a replacement cannot change them by request.
Result<LmudTemplateUploadResult> lmud_replace_template_docx(AppState& state, std::string template_id,
                                                            std::string file_name, std::string content_base64) {
    (void)file_name;
    // Read ahead of the writer, as for a new upload. The template is looked up only afterwards, so
    // a wrong id is reported after the file has been read.
    TB_TRY(auto file, lmud_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](db::Connection& c) -> Result<LmudTemplateUploadResult> {
        TB_TRY(LmudTemplate t, lmud_library().get(c, template_id));
        // Needs the stored template, so it runs inside the transaction, and before replace, so
        // that a refused replacement leaves the present file in use.
        TB_TRY_VOID(drafting::check_replacement(t, kCustomBlankKey));
        TB_TRY(auto up, lmud_library().replace(c, state.data_dir(), template_id, file));
        return LmudTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

// Looks at the stored template through a read connection. What it finds is only answered; keeping
// a mapping takes a separate call to lmud_save_placeholder_map.
Result<std::vector<DetectedPlaceholder>> lmud_detect_placeholders(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    return detect_lmud_template_placeholders(db.conn(), state.data_dir(), template_id);
}

Result<LmudTemplate> lmud_save_placeholder_map(AppState& state, std::string template_id, PlaceholderMap map) {
    // The map is moved into the save, so the lambda can run only once, and map is empty of use
    // afterwards.
    return in_write(state,
                    [&](db::Connection& c) { return save_lmud_placeholder_map(c, template_id, std::move(map)); });
}

Result<std::vector<LmudDocumentSuggestion>> lmud_suggest_documents(AppState& state, std::string matter_id) {
    // Suggestions are worked out for each request from the matter as it stands, on a read
    // connection, so they follow its latest saved state.
    TB_TRY(auto db, read_db(state));
    return build_lmud_suggestions(db.conn(), matter_id);
}

Result<LmudMatterTypeDefault> lmud_set_matter_type_default(AppState& state, std::string matter_type,
                                                           std::string category, std::string template_id) {
    return in_write(state, [&](db::Connection& c) {
        // The "lmud" argument must stay the same as in lmud_list_matter_type_defaults, since the
        // two calls share it to work on the same tool's defaults.
        return tool_templates::set_matter_type_default_record<LmudMatterTypeDefault>(
            c, "lmud", matter_type, lmud_template_category_from_text(category), template_id);
    });
}

Result<std::vector<LmudMatterTypeDefault>> lmud_list_matter_type_defaults(AppState& state) {
    TB_TRY(auto db, read_db(state));
    // The shared listing knows nothing of this tool's categories, so it is given a function that
    // turns the stored text into one. A new category has to be known to
    // lmud_template_category_from_text to come back from here as itself.
    return tool_templates::list_matter_type_default_records<LmudMatterTypeDefault>(
        db.conn(), "lmud", [](const std::string& stored) { return lmud_template_category_from_text(stored); });
}

}  // namespace

// The names follow the order of the handler's parameters, not their spelling: templateId fills the
// parameter called id in lmud_get_template and lmud_delete_template.
TB_COMMANDS(leasehold_templates) {
    reg.command("lmud_list_templates", lmud_list_templates, "profileId");
    reg.command("lmud_get_template", lmud_get_template, "templateId");
    reg.command("lmud_upsert_template", lmud_upsert_template, "template");
    reg.command("lmud_delete_template", lmud_delete_template, "templateId");
    reg.command("lmud_toggle_favourite", lmud_toggle_favourite, "profileId", "templateId");
    reg.command("lmud_update_template_body", lmud_update_template_body, "templateId", "body");
    reg.command("lmud_save_template_version", lmud_save_template_version, "templateId", "label");
    reg.command("lmud_list_template_versions", lmud_list_template_versions, "templateId");
    reg.command("lmud_restore_template_default", lmud_restore_template_default, "templateId");
    // Four texts in a row: fileName has to stay in its place even though the handler ignores it,
    // or the names after it would fill the wrong parameters.
    reg.command("lmud_upload_docx_template", lmud_upload_docx_template, "fileName", "contentBase64", "title",
                "category");
    reg.command("lmud_replace_template_docx", lmud_replace_template_docx, "templateId", "fileName", "contentBase64");
    reg.command("lmud_detect_placeholders", lmud_detect_placeholders, "templateId");
    reg.command("lmud_save_placeholder_map", lmud_save_placeholder_map, "templateId", "map");
    reg.command("lmud_suggest_documents", lmud_suggest_documents, "matterId");
    reg.command("lmud_set_matter_type_default", lmud_set_matter_type_default, "matterType", "category", "templateId");
    reg.command("lmud_list_matter_type_defaults", lmud_list_matter_type_defaults);
}

}  // namespace tb::leasehold
