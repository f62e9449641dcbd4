// Commands of the firm template library: list, read, upload, detect, map,
// approve, list merge fields, preview and export firm templates.
#include "base/prepared_writes.hpp"
#include "json/dispatch_bridge.hpp"

#include <nlohmann/json.hpp>
#include "lib/dispatch.hpp"
#include "repositories/sqlite/firm_templates.hpp"
#include "services/firm_templates.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/read_db.hpp"

namespace tb::firm_templates {

// The `map` argument: an object whose every value is a mapping object. The
// short array form is only read back from stored text, never taken from
// the page.
struct PlaceholderMapArg {
    FirmPlaceholderMap map;
};

}  // namespace tb::firm_templates

namespace tb::args {

template <>
struct ArgDecoder<firm_templates::PlaceholderMapArg> {
    static Decoded<firm_templates::PlaceholderMapArg> decode(const nlohmann::json& v) {
        if (!v.is_object()) return invalid_type(v, "a map");
        for (const auto& [token, mapping] : v.items())
            if (!mapping.is_object()) return invalid_type(mapping, "struct FirmPlaceholderMapping");
        auto d = ArgDecoder<firm_templates::FirmPlaceholderMap>::decode(v);
        if (!d.ok()) return Reason{std::move(d.reason)};
        return firm_templates::PlaceholderMapArg{std::move(*d.value)};
    }
};

}  // namespace tb::args

namespace tb {
namespace {

using namespace firm_templates;

Result<std::vector<FirmTemplate>> ft_list_templates(AppState& state, std::optional<std::string> tool_scope) {
    TB_TRY(auto db, read_db(state));
    return repo::list_firm_templates(db.conn(), tool_scope);
}

Result<FirmTemplate> ft_get_template(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return repo::get_firm_template(db.conn(), id);
}

Result<FirmUploadResult> ft_upload_template(AppState& state, std::string file_name, std::string content_base64,
                                            std::string display_name, std::optional<std::string> tool_scope,
                                            std::optional<std::string> owner_profile_id,
                                            std::optional<std::string> approved_by_profile_id,
                                            std::optional<std::string> effective_date) {
    UploadInput in{std::move(file_name), std::move(content_base64), std::move(display_name), std::move(tool_scope),
                   std::move(owner_profile_id), std::move(approved_by_profile_id), std::move(effective_date)};
    // The bytes and the name are checked, and the file written and flushed
    // under the templates folder, before the database is locked: under the
    // writer the file only takes its name.
    TB_TRY(auto checked, check_upload(in));
    files::PreparedWrites ahead;
    ahead.prepare(state.data_dir() / "templates", checked.bytes);
    const files::UsePreparedWrites use(ahead);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return upload_firm_template(c, state.data_dir(), in, std::move(checked));
    });
}

Result<std::vector<DetectedPlaceholder>> ft_detect_placeholders(AppState& state, std::string id) {
    return detect_firm_template_placeholders(state, id);
}

Result<FirmTemplate> ft_save_placeholder_map(AppState& state, std::string id, PlaceholderMapArg map) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return save_firm_placeholder_map(c, id, map.map); });
}

Result<FirmTemplate> ft_set_template_governance(AppState& state, FtSetGovernanceInput input) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return set_firm_template_governance(c, input); });
}

Result<std::vector<FieldCatalogEntry>> ft_list_available_fields(AppState& state, std::optional<std::string> matter_id) {
    TB_TRY(auto db, read_db(state));
    return list_available_fields(db.conn(), matter_id);
}

Result<FirmPreviewResult> ft_generate_preview(AppState& state, FtGeneratePreviewInput input) {
    TB_TRY(auto db, read_db(state));
    return preview_firm_template(db.conn(), state.data_dir(), input);
}

Result<FirmExportResult> ft_export_document(AppState& state, FtExportDocumentInput input) {
    // The actor recorded on the filed documents: a signed-in solicitor may
    // only name themselves; the master may file for anyone.
    if (input.profile_id) {
        auto who = state.session();
        if (who.profile_id && !who.is_master && *who.profile_id != *input.profile_id)
            return AppError::validation("Signed in as a different profile.");
    }
    // Made on a reader, the conversion included; filed in a short write.
    return long_work::generate_outside_writer(
        state, [&](db::Connection& reader) { return prepare_firm_export(reader, state.data_dir(), input); },
        [&](db::Connection& c, const PreparedFirmExport& made) {
            return file_firm_export(c, state.data_dir(), made, &state.sync_events());
        });
}

}  // namespace

TB_COMMANDS(firm_templates) {
    reg.command("ft_list_templates", ft_list_templates, "toolScope");
    reg.command("ft_get_template", ft_get_template, "id");
    reg.command("ft_upload_template", ft_upload_template, "fileName", "contentBase64", "displayName", "toolScope",
                "ownerProfileId", "approvedByProfileId", "effectiveDate");
    reg.command("ft_detect_placeholders", ft_detect_placeholders, "id");
    reg.command("ft_save_placeholder_map", ft_save_placeholder_map, "id", "map");
    reg.command("ft_set_template_governance", ft_set_template_governance, "input");
    reg.command("ft_list_available_fields", ft_list_available_fields, "matterId");
    reg.command("ft_generate_preview", ft_generate_preview, "input");
    reg.command("ft_export_document", ft_export_document, "input");
}

}  // namespace tb
