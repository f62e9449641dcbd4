// The tool's template library: listing, reads, writes, favourites, body
// edits, snapshots, restore, and the firm's Word files.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/library.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "json/describe.hpp"
#include "services/read_db.hpp"

namespace tb::title {

struct TemplateUploadResult {
    TdrTemplate template_;
    std::vector<templates::DetectedPlaceholder> detected;
};
TB_JSON_RECORD(TemplateUploadResult)
TB_JSON_RECORD_IMPL(TemplateUploadResult, ::tb::json::RecordOptions(), field("template", &type::template_),
                    TB_F(detected))

namespace {

using templates::TemplateVersion;

Result<std::vector<TdrTemplate>> tdr_list_templates(AppState& state, std::optional<std::string> profile_id) {
    TB_TRY(auto db, read_db(state));
    return tdr_library().list_active(db.conn(), profile_id);
}

Result<TdrTemplate> tdr_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return tdr_library().get(db.conn(), id);
}

Result<TdrTemplate> tdr_upsert_template(AppState& state, TdrTemplate t) {
    return in_write(state, [&](db::Connection& c) { return tdr_library().upsert(c, std::move(t)); });
}

Result<void> tdr_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return tdr_library().remove(c, id); });
}

Result<bool> tdr_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state, [&](db::Connection& c) { return tdr_library().toggle_favourite(c, profile_id, template_id); });
}

Result<TdrTemplate> tdr_update_template_body(AppState& state, std::string template_id, std::string body) {
    return in_write(state,
                 [&](db::Connection& c) { return tdr_library().update_body(c, state.data_dir(), template_id, body); });
}

Result<TemplateVersion> tdr_save_template_version(AppState& state, std::string template_id, std::string label) {
    return in_write(state, [&](db::Connection& c) { return tdr_library().save_version(c, template_id, label); });
}

Result<std::vector<TemplateVersion>> tdr_list_template_versions(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    return tdr_library().list_versions(db.conn(), template_id);
}

Result<TdrTemplate> tdr_restore_template_default(AppState& state, std::string template_id) {
    return in_write(state,
                 [&](db::Connection& c) { return tdr_library().restore_default(c, state.data_dir(), template_id); });
}

Result<TemplateUploadResult> tdr_upload_docx_template(AppState& state, std::string file_name,
                                                      std::string content_base64, std::string title,
                                                      std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    TB_TRY(auto file, tdr_library().read_upload(content_base64));
    return in_write(state, [&](db::Connection& c) -> Result<TemplateUploadResult> {
        TB_TRY(auto up, tdr_library().upload(c, state.data_dir(), file, title,
                                             stored_enum(category, TemplateCategory::investigation)));
        return TemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

Result<TemplateUploadResult> tdr_replace_template_docx(AppState& state, std::string template_id,
                                                       std::string file_name, std::string content_base64) {
    (void)file_name;
    TB_TRY(auto file, tdr_library().read_upload(content_base64));
    return in_write(state, [&](db::Connection& c) -> Result<TemplateUploadResult> {
        TB_TRY(auto up, tdr_library().replace(c, state.data_dir(), template_id, file));
        return TemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

}  // namespace

TB_COMMANDS(title_defects_templates) {
    reg.command("tdr_list_templates", tdr_list_templates, "profileId");
    reg.command("tdr_get_template", tdr_get_template, "id");
    reg.command("tdr_upsert_template", tdr_upsert_template, "template");
    reg.command("tdr_delete_template", tdr_delete_template, "id");
    reg.command("tdr_toggle_favourite", tdr_toggle_favourite, "profileId", "templateId");
    reg.command("tdr_update_template_body", tdr_update_template_body, "templateId", "body");
    reg.command("tdr_save_template_version", tdr_save_template_version, "templateId", "label");
    reg.command("tdr_list_template_versions", tdr_list_template_versions, "templateId");
    reg.command("tdr_restore_template_default", tdr_restore_template_default, "templateId");
    reg.command("tdr_upload_docx_template", tdr_upload_docx_template, "fileName", "contentBase64", "title", "category");
    reg.command("tdr_replace_template_docx", tdr_replace_template_docx, "templateId", "fileName", "contentBase64");
}

}  // namespace tb::title
