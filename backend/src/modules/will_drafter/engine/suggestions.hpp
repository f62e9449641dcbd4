#pragma once
// Which library templates the will drafter suggests for a matter: by the
// will's mode, the matter's type and the trusts the will sets up.
#include <vector>

#include "db/sqlite.hpp"
#include "modules/will_drafter/records/templates.hpp"
#include "records/matter/matter.hpp"

namespace tb::wills {

// Highest priority first, equal priorities in the order they were made; a
// template is suggested once, for its first (highest) reason. A library that
// cannot be read fails it.
Result<std::vector<WdDocumentSuggestion>> suggest_will_documents(db::Connection& c, const matter::Matter& m,
                                                                 drafting::DraftMode mode,
                                                                 const drafting::TrustConfig& trusts);

}  // namespace tb::wills
