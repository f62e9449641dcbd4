// Commands of the official form catalogue: list and read forms, load or
// download a form's file, upload the firm's own copy, save a placeholder map
// and check a live-fetch form for a new edition.
#include <algorithm>
#include <set>
#include <system_error>

#include "base/shown_value.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "services/branding_files.hpp"
#include "services/exports_folder.hpp"
#include "services/firm_templates.hpp"
#include "base/file_names.hpp"
#include "base/prepared_writes.hpp"
#include "services/read_db.hpp"

namespace tb::official_forms {
namespace {

namespace fs = std::filesystem;

Result<std::vector<OfficialForm>> of_list_forms(AppState& state, std::optional<std::string> category) {
    TB_TRY(auto db, read_db(state));
    return list_official_forms(db.conn(), category);
}

Result<OfficialForm> of_get_form(AppState& state, std::string id) {
    TB_TRY(auto db, read_db(state));
    return load_official_form(db.conn(), id);
}

// The download (or rendering) happens with the writer free; the writer only
// records it (fetch/form_cache.hpp).
Result<OfficialForm> of_fetch_form(AppState& state, std::string id) {
    TB_TRY(auto fetched, fetch_official_form(state, id, true));
    return std::move(fetched.after);
}

Result<OfficialForm> of_upload_form(AppState& state, OfUploadFormInput input) {
    auto bytes = branding::base64_decode(input.content_base64);
    if (!bytes.ok()) return AppError::validation("Invalid base64: " + bytes.error().detail());
    auto name = files::plain_file_name(input.file_name);
    if (!name) return AppError::validation("Invalid file name: " + input.file_name);
    // The document is read before the writer is taken: a large one does not
    // keep every other save waiting.
    const std::string detected = json::to_text(firm_templates::detected_placeholders_of(bytes.value()));
    // The row says what kind of file it now names: a PDF uploaded over a
    // Word form is previewed and filled as a PDF, not opened as a package.
    const std::optional<std::string> format = uploaded_file_format(bytes.value());
    // So is the file, written and flushed ahead into the form's folder: the
    // write only gives it its name.
    files::PreparedWrites ahead;
    {
        TB_TRY(auto r, read_db(state));
        TB_TRY(auto form, load_official_form(r.conn(), input.form_id));
        auto plain_code = files::plain_file_name(form.short_code);
        if (plain_code && *plain_code == form.short_code)
            ahead.prepare(state.data_dir() / "official_forms" / form.short_code, bytes.value());
    }
    const files::UsePreparedWrites use(ahead);

    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<OfficialForm> {
        TB_TRY(auto form, load_official_form(c, input.form_id));
        auto plain_code = files::plain_file_name(form.short_code);
        if (!plain_code || *plain_code != form.short_code)
            return AppError::validation("Invalid form short code: " + form.short_code);
        TB_TRY(const fs::path folder, exports::made_folder(state.data_dir() / "official_forms" / form.short_code,
                                                           exports::FolderRefusal::reason_and_path));
        const fs::path file = folder / *name;
        if (!files::path_is_inside(folder, file)) return AppError::validation("Invalid file name: " + input.file_name);
        TB_TRY_VOID(files::write_file_replacing(file, bytes.value()));
        TB_TRY_VOID(record_upload(c, form.id, files::path_text(file), format, detected));
        return load_official_form(c, form.id);
    });
}

Result<OfficialForm> of_save_placeholder_map(AppState& state, std::string id, PlaceholderMap map) {
    const std::string text = json::to_text(map);
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<OfficialForm> {
        TB_TRY(int n, save_placeholder_map_json(c, id, text));
        if (n == 0) return AppError::not_found("Form " + text::shown_id(id) + " not found");
        return load_official_form(c, id);
    });
}

std::set<std::string> keys_of(const std::vector<DetectedPlaceholder>& list) {
    std::set<std::string> out;
    for (const auto& d : list) out.insert(d.normalised_key);
    return out;
}

// Asks the publisher for the current edition. The cached copy stays until a
// new one has arrived: a failed check reports its failure and keeps it; once
// the new edition is stored, the file it replaces goes. The placeholders are
// read again from the file with the writer free and stored with the fetch.
Result<OfRefreshResult> of_refresh_form(AppState& state, std::string id) {
    {
        TB_TRY(auto r, read_db(state));
        TB_TRY(auto form, load_official_form(r.conn(), id));
        if (form.fetch_tier != kTierFetch)
            return AppError::validation(
                "Only live-fetch forms (Tailte LR 17, LR 2, LR 3) can be checked for updates from the authority.");
    }
    TB_TRY(auto fetched, fetch_official_form(state, id, true, true));
    const auto old_keys = keys_of(fetched.before.detected_placeholders);
    const auto new_keys = keys_of(fetched.after.detected_placeholders);
    OfRefreshResult out;
    std::set_difference(new_keys.begin(), new_keys.end(), old_keys.begin(), old_keys.end(),
                        std::back_inserter(out.new_placeholders));
    std::set_difference(old_keys.begin(), old_keys.end(), new_keys.begin(), new_keys.end(),
                        std::back_inserter(out.removed_placeholders));
    out.form = std::move(fetched.after);
    return out;
}

}  // namespace
}  // namespace tb::official_forms

TB_COMMANDS(official_forms) {
    using namespace tb::official_forms;
    reg.command("of_list_forms", of_list_forms, "category");
    reg.command("of_get_form", of_get_form, "id");
    reg.command("of_fetch_form", of_fetch_form, "id");
    reg.command("of_upload_form", of_upload_form, "input");
    reg.command("of_save_placeholder_map", of_save_placeholder_map, "id", "map");
    reg.command("of_refresh_form", of_refresh_form, "id");
}
