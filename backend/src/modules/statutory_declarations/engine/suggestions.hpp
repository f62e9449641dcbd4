#pragma once
// Which templates suit a matter: fixed rules on the matter's type, then the
// firm's defaults for that type, highest priority first.
#include <string>
#include <string_view>
#include <vector>

#include "modules/statutory_declarations/records/records.hpp"
#include "records/matter/matter.hpp"

namespace tb::declarations {

// The type name the rules and the defaults compare with: the matter type's
// display name in lower case, no separators ("residentialpurchase").
std::string sda_type_name(matter::MatterType type);

// `templates` is the listed library, in its order; `defaults` every stored
// matter-type default, in stored order (one for `type` under either spelling
// of its name applies).
std::vector<DeclarationSuggestion> suggest_declarations(matter::MatterType type,
                                                        const std::vector<SdaTemplate>& templates,
                                                        const std::vector<SdaMatterTypeDefault>& defaults);

}  // namespace tb::declarations
