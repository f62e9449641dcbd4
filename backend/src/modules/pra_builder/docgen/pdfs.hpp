#pragma once
// The builder's PDF documents: the registration form of each application (and
// a bundle of all of them), the cover letter to the Property Registration
// Authority and the lodgement checklist. Drawn on A4 pages at fixed places;
// a list that runs past the foot of a page continues on a new page, so every
// property, party and checklist item is printed. Pure: no database, no files.
#include <string>

#include "base/error.hpp"
#include "modules/pra_builder/records/detail.hpp"
#include "modules/pra_builder/records/firm.hpp"
#include "modules/pra_builder/records/templates.hpp"

namespace tb::pra {

Result<std::string> pra_forms_pdf(const MatterDetail& d, const ApplicationWithParties& a, const PraFirmSettings& firm);
// Every application's form, in order, titled "Matter - {title}"; one page
// reading "No applications to export." when there is none.
Result<std::string> pra_forms_bundle_pdf(const MatterDetail& d, const PraFirmSettings& firm);
Result<std::string> pra_cover_letter_pdf(const MatterDetail& d, const PraFirmSettings& firm, const CustomTemplate& tpl);
Result<std::string> pra_checklist_pdf(const MatterDetail& d, const PraFirmSettings& firm);

}  // namespace tb::pra
