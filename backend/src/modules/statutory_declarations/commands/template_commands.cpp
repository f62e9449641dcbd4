// The tool's template library: listing, reads, writes, favourites, body
// edits, snapshots, restore, the firm's Word files and matter-type defaults.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/statutory_declarations/commands/commit.hpp"
#include "modules/statutory_declarations/db/store.hpp"

namespace tb::declarations {

namespace {

using C = db::Connection;

Result<std::vector<SdaTemplate>> sda_list_templates(AppState& state, std::optional<std::string> profile_id) {
    // The profile is optional: the matter detail's suggestions call the same store function with
    // none.
    return in_read(state, [&](C& c) { return list_sda_templates(c, profile_id); });
}

Result<SdaTemplate> sda_get_template(AppState& state, std::string id) {
    return in_read(state, [&](C& c) { return load_sda_template(c, id); });
}

Result<SdaTemplate> sda_upsert_template(AppState& state, SdaTemplate t) {
    // The command owns its copy of the template and gives it up to the store here. The body is
    // therefore meant to run once, since t may be empty afterwards.
    return in_write(state, [&](C& c) { return upsert_sda_template(c, std::move(t)); });
}

Result<void> sda_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](C& c) { return delete_sda_template(c, id); });
}

// The request names just the profile and the template, not whether the favourite should be on or
// off, so the outcome depends on what is stored when the write lock is held.
Result<bool> sda_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state, [&](C& c) { return toggle_sda_favourite(c, profile_id, template_id); });
}

// Runs on a reader, so what is found is returned and not kept. Storing a map is the separate
// command below.
Result<std::vector<DetectedPlaceholder>> sda_detect_placeholders(AppState& state, std::string id) {
    return in_read(state, [&](C& c) { return detect_sda_template_placeholders(c, state.data_dir(), id); });
}

Result<SdaTemplate> sda_save_placeholder_map(AppState& state, std::string id, PlaceholderMap map) {
    // The map is moved into the store call, so it must not be used again after this line.
    return in_write(state, [&](C& c) { return save_sda_placeholder_map(c, id, std::move(map)); });
}

Result<SdaTemplate> sda_update_template_body(AppState& state, std::string id, std::string body) {
    return in_write(state, [&](C& c) { return update_sda_template_body(c, state.data_dir(), id, body); });
}

Result<TemplateUploadResult> sda_upload_docx_template(AppState& state, std::string file_name,
                                                      std::string content_base64, std::string title,
                                                      std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    // The upload is read before the write transaction is opened, so the lock is not held for that
    // work, and content that cannot be read ends the command before the library is touched.
    TB_TRY(auto file, sda_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](C& c) {
        // The category goes through stored_category, as it does when a matter-type default is set,
        // so both commands hand the store a category in the same form.
        return upload_sda_docx_template(c, state.data_dir(), file, title, stored_category(category));
    });
}

// Takes no title or category, unlike the upload above: the request can say which template gets the
// new file but carries no other change to it.
Result<TemplateUploadResult> sda_replace_template_docx(AppState& state, std::string id, std::string file_name,
                                                       std::string content_base64) {
    (void)file_name;
    // Read outside the transaction for the same reason as in the upload: a failure here leaves the
    // template's present file in place.
    TB_TRY(auto file, sda_library().read_upload(content_base64, state.data_dir()));
    return in_write(state, [&](C& c) { return replace_sda_template_docx(c, state.data_dir(), id, file); });
}

Result<SdaTemplate> sda_restore_template_default(AppState& state, std::string id) {
    return in_write(state, [&](C& c) { return restore_sda_template_default(c, state.data_dir(), id); });
}

// The label is the caller's text and the content is not part of the request, so a snapshot can be
// taken only of what the store already holds for this id.
Result<SdaTemplateVersion> sda_save_template_version(AppState& state, std::string id, std::string label) {
    return in_write(state, [&](C& c) { return insert_sda_template_version(c, id, label); });
}

Result<std::vector<SdaTemplateVersion>> sda_list_template_versions(AppState& state, std::string id) {
    return in_read(state, [&](C& c) { return list_sda_template_versions(c, id); });
}

Result<SdaMatterTypeDefault> sda_set_matter_type_default(AppState& state, std::string matter_type,
                                                         std::string category, std::string template_id) {
    return in_write(state, [&](C& c) {
        // Only the category is converted; the matter type is passed on exactly as sent.
        return set_sda_matter_type_default(c, matter_type, stored_category(category), template_id);
    });
}

Result<std::vector<SdaMatterTypeDefault>> sda_list_matter_type_defaults(AppState& state) {
    return in_read(state, [&](C& c) { return list_sda_matter_type_defaults(c); });
}

}  // namespace

// Names are bound by position, so a parameter called id in the functions above is sent as
// "templateId". The two Word file commands ignore file_name, yet "fileName" must stay in their
// lists, or the names after it would no longer line up with their parameters.
TB_COMMANDS(statutory_declarations_templates) {
    reg.command("sda_list_templates", sda_list_templates, "profileId");
    reg.command("sda_get_template", sda_get_template, "templateId");
    reg.command("sda_upsert_template", sda_upsert_template, "template");
    reg.command("sda_delete_template", sda_delete_template, "templateId");
    reg.command("sda_toggle_favourite", sda_toggle_favourite, "profileId", "templateId");
    reg.command("sda_detect_placeholders", sda_detect_placeholders, "templateId");
    reg.command("sda_save_placeholder_map", sda_save_placeholder_map, "templateId", "map");
    reg.command("sda_update_template_body", sda_update_template_body, "templateId", "body");
    reg.command("sda_upload_docx_template", sda_upload_docx_template, "fileName", "contentBase64", "title", "category");
    reg.command("sda_replace_template_docx", sda_replace_template_docx, "templateId", "fileName", "contentBase64");
    reg.command("sda_restore_template_default", sda_restore_template_default, "templateId");
    reg.command("sda_save_template_version", sda_save_template_version, "templateId", "label");
    reg.command("sda_list_template_versions", sda_list_template_versions, "templateId");
    reg.command("sda_set_matter_type_default", sda_set_matter_type_default, "matterType", "category", "templateId");
    reg.command("sda_list_matter_type_defaults", sda_list_matter_type_defaults);
}

}  // namespace tb::declarations
