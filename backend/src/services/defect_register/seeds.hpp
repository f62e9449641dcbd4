#pragma once
// A defect register's built-in library, seeded under the tool's table
// prefix: "<p>_settings" with the tool's settings, its seven built-in
// templates in "<p>_templates" and its fifteen standard resolutions in
// "<p>_common_library", as its catalogue lists them (catalogue.hpp), with
// their texts from the two text catalogues the tool registers. A row seeded
// before stays as it is; a missing text is filled in.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/seed_rows.hpp"
#include "db/sqlite.hpp"
#include "services/defect_register/catalogue.hpp"

namespace tb::defect_register {

Result<void> seed_register(db::Connection& c, const std::string& p, std::string_view templates_catalogue,
                           std::string_view library_catalogue, db::seed::Cols settings,
                           const std::vector<BuiltinTemplateRow>& templates, const std::vector<LibraryRow>& library);

}  // namespace tb::defect_register
