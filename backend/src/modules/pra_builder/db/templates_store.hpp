#pragma once
// The firm's cover-letter and fee-note texts (table `pra_custom_templates`):
// listed default first then by name, at most one live default per type,
// deleted softly. Callers hold the database lock.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/pra_builder/records/templates.hpp"

namespace tb::pra {

Result<std::vector<CustomTemplate>> list_custom_templates(db::Connection& c, const std::optional<TemplateType>& type);
Result<CustomTemplate> get_custom_template(db::Connection& c, const std::string& id);
Result<CustomTemplate> create_custom_template(db::Connection& c, const CreateCustomTemplateInput& input);
Result<CustomTemplate> update_custom_template(db::Connection& c, const UpdateCustomTemplateInput& input);
Result<CustomTemplate> set_default_custom_template(db::Connection& c, const std::string& id);
Result<void> delete_custom_template(db::Connection& c, const std::string& id);
// A new, never default, template from a pack's name, type and content.
Result<CustomTemplate> import_custom_template(db::Connection& c, const CustomTemplatePack& pack);
// The standard cover letter, whenever no live template is left.
Result<void> seed_pra_custom_templates(db::Connection& c);
// The cover letter of an export: the given template, else the default cover
// letter, else the first cover letter by name.
Result<CustomTemplate> default_pra_custom_template(db::Connection& c, const std::optional<std::string>& id);

// The pack of a template as exported now.
CustomTemplatePack pack_of(const CustomTemplate& t);
// The ZIP entry name of a template in the archive of all templates.
std::string pack_entry_name(const CustomTemplate& t);

}  // namespace tb::pra
