#pragma once
// The Word form of one application: plain paragraphs (bold where the form has
// a heading) in the minimal Word package; every property and party listed.
#include <string>

#include "base/error.hpp"
#include "modules/pra_builder/records/detail.hpp"
#include "modules/pra_builder/records/firm.hpp"

namespace tb::pra {

Result<std::string> build_pra_form_docx(const MatterDetail& d, const ApplicationWithParties& a,
                                        const PraFirmSettings& firm);

}  // namespace tb::pra
