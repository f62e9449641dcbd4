/*
 * Reads and writes the single branding row and fills the placeholders in its footer. A write
 * updates first, inserts only when no row was there, and answers through read_branding, so callers
 * get what the table holds. Filling works on a copy, and the stored footer keeps its placeholders.
 */
#include "repositories/sqlite/branding.hpp"

#include "base/text_replace.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"

namespace tb::repo {

Result<BrandingSettings> read_branding(db::Connection& c) {
    // Columns are taken by position, so the select list and the type list must change together;
    // the optional ones may be null.
    TB_TRY(auto b, db::read_optional<BrandingSettings>(
                       c,
                       "SELECT logo_path, logo_data_url, primary_color, secondary_color, letterhead_footer, "
                       "house_style_docx_path FROM branding WHERE id = 'default'",
                       db::read_record<BrandingSettings, std::optional<std::string>, std::optional<std::string>,
                                       std::string, std::string, std::string, std::optional<std::string>>));
    if (!b) return AppError::not_found("Branding not found");
    return std::move(*b);
}

Result<BrandingSettings> write_branding(db::Connection& c, const BrandingSettings& b) {
    // One time serves both statements, so an inserted row has equal created_at and updated_at.
    const std::string now = db::now_rfc3339();
    TB_TRY(int changed, c.execute("UPDATE branding SET logo_path = ?1, logo_data_url = ?2, primary_color = ?3, "
                                  "secondary_color = ?4, letterhead_footer = ?5, house_style_docx_path = ?6, "
                                  "updated_at = ?7, sync_version = sync_version + 1 WHERE id = 'default'",
                                  b.logo_path, b.logo_data_url, b.primary_color, b.secondary_color,
                                  b.letterhead_footer, b.house_style_docx_path, now));
    // SQLite counts a matched row even when its values stay the same, so zero means the row is
    // missing. The sync version starts at 1 here and rises by one on each update.
    if (changed == 0)
        TB_TRY_VOID(c.execute("INSERT INTO branding (id, logo_path, logo_data_url, primary_color, secondary_color, "
                              "letterhead_footer, house_style_docx_path, created_at, updated_at, sync_version) "
                              "VALUES ('default', ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, 1)",
                              b.logo_path, b.logo_data_url, b.primary_color, b.secondary_color,
                              b.letterhead_footer, b.house_style_docx_path, now));
    return read_branding(c);
}

BrandingSettings letterhead_placeholders(BrandingSettings b, const settings::AppSettings& s) {
    const auto& f = s.firm;
    // The pointers refer into s and are read before the function returns. With phone "555" and
    // city "Cork", "Tel {{phone}}, {{city}}" becomes "Tel 555, Cork".
    const std::pair<std::string_view, const std::string*> fills[] = {
        {"{{firm_name}}", &f.firm_name},       {"{{address_line1}}", &f.address_line1},
        {"{{address_line2}}", &f.address_line2}, {"{{city}}", &f.city},
        {"{{county}}", &f.county},             {"{{eircode}}", &f.eircode},
        {"{{phone}}", &f.phone},               {"{{email}}", &f.email},
        {"{{website}}", &f.website},           {"{{solicitor_name}}", &f.solicitor_name},
        {"{{practising_certificate}}", &f.practising_certificate},
    };
    text::TokenFills tokens;
    for (const auto& [placeholder, value] : fills) tokens.emplace_back(placeholder, *value);
    b.letterhead_footer = text::fill_tokens(b.letterhead_footer, std::move(tokens));
    return b;
}

}  // namespace tb::repo
