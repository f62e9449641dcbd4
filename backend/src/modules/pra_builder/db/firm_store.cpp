/*
 * Gathers the firm's details for printing from the app settings, the branding record and the
 * builder's own row, and works out where a matter's exports go. The folder is settled in two
 * steps: get_pra_settings chooses the base path without making it, then pra_exports_dir takes that
 * path, refuses a relative one and creates the matter's folder under it.
 */
#include "modules/pra_builder/db/firm_store.hpp"

#include <chrono>

#include "base/file_names.hpp"
#include "base/text_trim.hpp"
#include "db/row_readers.hpp"
#include "modules/pra_builder/engine/text.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/tool_exports.hpp"
#include "services/export_places.hpp"
#include "services/exports_folder.hpp"

namespace tb::pra {

namespace {

std::optional<std::string> absent_when_empty(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

// Matter ids are our own UUIDs; anything else that could lead out of the
// base folder is made folder-safe.
std::string plain_id(const std::string& id) {
    // One character outside letters, digits and hyphen sends the whole id through the sanitizer:
    // "ab-12" comes back unchanged, "../x" does not. The cast matters because isalnum is undefined
    // for a negative char.
    for (char ch : id)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-')) return sanitize_file_stem(id);
    return id;
}

Result<std::filesystem::path> created(const std::filesystem::path& p) {
    return exports::made_folder(p, exports::FolderRefusal::reason_and_path);
}

}  // namespace

Result<PraFirmSettings> get_pra_settings(db::Connection& c, const std::filesystem::path& data_dir) {
    TB_TRY(settings::AppSettings s, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    struct Row3 {
        std::optional<std::string> cover, fee, folder;
    };
    // Without a "default" row both texts stay unset and the folder check below gets no builder
    // folder.
    TB_TRY(auto row, db::read_optional<Row3>(
                         c, "SELECT cover_letter_template, default_fee_note, export_folder_path FROM pra_settings "
                            "WHERE id = 'default'",
                         [](const db::Row& r) {
                             // Columns are read by position into cover, fee, folder. All three
                             // share one type, so a reordered SELECT would still compile and swap
                             // them silently.
                             return db::read_record<Row3, std::optional<std::string>, std::optional<std::string>,
                                                    std::optional<std::string>>(r);
                         }));
    const auto& f = s.firm;
    PraFirmSettings out;
    out.firm_name = f.firm_name;
    out.address_line1 = f.address_line1;
    out.address_line2 = absent_when_empty(f.address_line2);
    out.city = f.city;
    out.county = f.county;
    out.eircode = f.eircode;
    out.phone = f.phone;
    out.email = f.email;
    out.website = absent_when_empty(f.website);
    out.logo_path = branding.logo_path;
    if (row) {
        out.cover_letter_template = row->cover;
        out.default_fee_note = row->fee;
    }
    // The builder's folder must be a full path: a relative one is kept as it
    // is, for pra_exports_dir to refuse.
    TB_TRY(auto folder, exports::checked_exports_folder(s, data_dir, row ? row->folder : std::nullopt,
                                                        folders::Relative::refused));
    out.export_folder_path = files::path_text(folder);
    // Both times are the moment of this read, not a stored time, so they cannot tell when the
    // firm's details last changed.
    out.created_at = out.updated_at = json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
    return out;
}

Result<std::filesystem::path> pra_exports_dir(const std::filesystem::path& data_dir,
                                              const std::optional<std::string>& configured,
                                              const std::string& matter_id, const std::string& title) {
    std::filesystem::path base;
    // A folder of nothing but spaces trims to empty and falls to the default below, like one never
    // set.
    const std::string_view trimmed = configured ? text::trim_unicode_space(*configured) : std::string_view{};
    if (!trimmed.empty()) {
        base = std::filesystem::path(std::string(trimmed));
        if (!base.is_absolute()) return AppError::validation("Export folder must be a full path (e.g. C:\\Exports)");
    } else {
        base = data_dir / "exports";
    }
    TB_TRY_VOID(created(base));
    // A title runs to a thousand characters: the folder keeps what fits.
    const std::string id = plain_id(matter_id);
    // The id is made plain first so that its final length is what gets reserved: a 36-character
    // UUID plus the underscore holds back 37 from the title's room.
    return created(base / (id + "_" + docgen::name_part_that_fits(sanitize_file_stem(title), id.size() + 1)));
}

std::optional<std::filesystem::path> resolve_pra_file_path(const std::filesystem::path& data_dir,
                                                           const std::optional<std::string>& stored) {
    if (!stored) return std::nullopt;
    std::filesystem::path p(*stored);
    // An absolute path is returned as it stands, even outside the data folder, and nothing here
    // checks that the file exists.
    if (p.is_absolute()) return p;
    return data_dir / p;
}

}  // namespace tb::pra
