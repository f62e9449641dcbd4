// The tool's template library: listing, reads, writes, favourites, body
// edits, snapshots, restore, and the firm's Word files.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/commands/commit.hpp"
#include "modules/agricultural_farm/db/library.hpp"
#include "modules/agricultural_farm/records/records.hpp"
#include "json/describe.hpp"
#include "services/defect_register/stored_enum.hpp"
#include "services/read_db.hpp"

namespace tb::farm {

struct AftTemplateUploadResult {
    AftTemplate template_;
    std::vector<templates::DetectedPlaceholder> detected;
};
TB_JSON_RECORD(AftTemplateUploadResult)
TB_JSON_RECORD_IMPL(AftTemplateUploadResult, ::tb::json::RecordOptions(), field("template", &type::template_),
                    TB_F(detected))

namespace {

using templates::TemplateVersion;

Result<std::vector<AftTemplate>> aft_list_templates(AppState& state, std::optional<std::string> profile_id) {
    TB_TRY(auto db, read_db(state));
    return aft_library().list_active(db.conn(), profile_id);
}

Result<AftTemplate> aft_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return aft_library().get(db.conn(), id);
}

Result<AftTemplate> aft_upsert_template(AppState& state, AftTemplate t) {
    return in_write(state, [&](db::Connection& c) { return aft_library().upsert(c, std::move(t)); });
}

Result<void> aft_delete_template(AppState& state, std::string id) {
    return in_write(state, [&](db::Connection& c) { return aft_library().remove(c, id); });
}

Result<bool> aft_toggle_favourite(AppState& state, std::string profile_id, std::string template_id) {
    return in_write(state, [&](db::Connection& c) { return aft_library().toggle_favourite(c, profile_id, template_id); });
}

Result<AftTemplate> aft_update_template_body(AppState& state, std::string template_id, std::string body) {
    return in_write(state,
                 [&](db::Connection& c) { return aft_library().update_body(c, state.data_dir(), template_id, body); });
}

Result<TemplateVersion> aft_save_template_version(AppState& state, std::string template_id, std::string label) {
    return in_write(state, [&](db::Connection& c) { return aft_library().save_version(c, template_id, label); });
}

Result<std::vector<TemplateVersion>> aft_list_template_versions(AppState& state, std::string template_id) {
    TB_TRY(auto db, read_db(state));
    return aft_library().list_versions(db.conn(), template_id);
}

Result<AftTemplate> aft_restore_template_default(AppState& state, std::string template_id) {
    return in_write(state,
                 [&](db::Connection& c) { return aft_library().restore_default(c, state.data_dir(), template_id); });
}

Result<AftTemplateUploadResult> aft_upload_docx_template(AppState& state, std::string file_name,
                                                      std::string content_base64, std::string title,
                                                      std::string category) {
    (void)file_name;  // the stored file is named by the template's id
    TB_TRY(auto file, aft_library().read_upload(content_base64));
    return in_write(state, [&](db::Connection& c) -> Result<AftTemplateUploadResult> {
        TB_TRY(auto up, aft_library().upload(c, state.data_dir(), file, title,
                                             defect_register::stored_enum(category, TemplateCategory::investigation)));
        return AftTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

Result<AftTemplateUploadResult> aft_replace_template_docx(AppState& state, std::string template_id,
                                                       std::string file_name, std::string content_base64) {
    (void)file_name;
    TB_TRY(auto file, aft_library().read_upload(content_base64));
    return in_write(state, [&](db::Connection& c) -> Result<AftTemplateUploadResult> {
        TB_TRY(auto up, aft_library().replace(c, state.data_dir(), template_id, file));
        return AftTemplateUploadResult{std::move(up.template_), std::move(up.detected)};
    });
}

}  // namespace

TB_COMMANDS(agricultural_farm_templates) {
    reg.command("aft_list_templates", aft_list_templates, "profileId");
    reg.command("aft_get_template", aft_get_template, "id");
    reg.command("aft_upsert_template", aft_upsert_template, "template");
    reg.command("aft_delete_template", aft_delete_template, "id");
    reg.command("aft_toggle_favourite", aft_toggle_favourite, "profileId", "templateId");
    reg.command("aft_update_template_body", aft_update_template_body, "templateId", "body");
    reg.command("aft_save_template_version", aft_save_template_version, "templateId", "label");
    reg.command("aft_list_template_versions", aft_list_template_versions, "templateId");
    reg.command("aft_restore_template_default", aft_restore_template_default, "templateId");
    reg.command("aft_upload_docx_template", aft_upload_docx_template, "fileName", "contentBase64", "title", "category");
    reg.command("aft_replace_template_docx", aft_replace_template_docx, "templateId", "fileName", "contentBase64");
}

}  // namespace tb::farm
