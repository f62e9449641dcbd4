#pragma once
// Which library templates the will drafter suggests for a matter: by the
// will's mode, the matter's type and the trusts the will sets up.
#include <string>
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

// The same for a matter as it is stored: its will's stored mode and trusts,
// a will never opened being a simple will without trusts. A matter that
// cannot be read fails it.
Result<std::vector<WdDocumentSuggestion>> wd_build_document_suggestions(db::Connection& c,
                                                                        const std::string& matter_id);

}  // namespace tb::wills
