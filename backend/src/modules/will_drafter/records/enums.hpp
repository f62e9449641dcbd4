#pragma once
// The will drafter's closed value sets: the library's categories and kinds,
// shared with every tool that seeds the will texts.
#include "records/drafting/library_enums.hpp"

namespace tb::wills {

using drafting::category_from_text;
using drafting::WdDocKind;
using drafting::WdTemplateCategory;

}  // namespace tb::wills
