#pragma once
// The fields a firm template scoped to a defect register's tool merges,
// whichever tool keeps the register.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/sqlite.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "services/firm_templates_fields.hpp"

namespace tb::defect_register {

// The register's merge fields as the field list shows them, each from the
// firm's settings, the matter or the date, or `source` (the tool's label)
// for the investigation's and the resolutions' own.
std::vector<firm_templates::FieldCatalogEntry> register_field_catalogue(const char* source);

// Whether the register holds a live record of the matter; `meta_table` is
// the tool's own constant table name (never anything a caller typed). A
// failed read answers false.
bool register_has_matter(db::Connection& c, std::string_view meta_table, const std::string& matter_id);

// The letters fields with the register's own on top (`own_fields(detail)`).
// A matter the register has not yet seen is read as one without defects
// (a `Detail` holding only its id); reading never sets up its record. A
// record that is there but cannot be read (`load(c, matter_id)`) gives none:
// the letters fields alone fill the template (none answered), so its defect
// fields stay unfilled rather than print an empty register's "0" and
// blank list for a matter that has defects.
template <class Detail, class Load, class OwnFields>
std::optional<firm_templates::FieldValues> firm_template_fields(db::Connection& c, const std::string& matter_id,
                                                                const settings::AppSettings& s,
                                                                const settings::BrandingSettings& b,
                                                                std::string_view meta_table, Load&& load,
                                                                OwnFields&& own_fields) {
    Detail detail;
    detail.matter_id = matter_id;
    if (register_has_matter(c, meta_table, matter_id)) {
        auto loaded = load(c, matter_id);
        if (!loaded.ok()) return std::nullopt;
        detail = std::move(loaded).value();
    }
    firm_templates::FieldValues values = firm_templates::letters_render_context(c, matter_id, s, b);
    for (auto& [key, value] : own_fields(detail)) values[key] = std::move(value);
    return values;
}

}  // namespace tb::defect_register
