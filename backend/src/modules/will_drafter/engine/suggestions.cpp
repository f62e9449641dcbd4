#include "modules/will_drafter/engine/suggestions.hpp"

#include "modules/will_drafter/db/store.hpp"
#include "services/drafting/suggestions.hpp"

namespace tb::wills {

// The drafting tools' shared suggestions over the will library.
Result<std::vector<WdDocumentSuggestion>> suggest_will_documents(db::Connection& c, const matter::Matter& m,
                                                                 drafting::DraftMode mode,
                                                                 const drafting::TrustConfig& trusts) {
    return drafting::suggest_draft_documents(c, will_tables(), m, mode, trusts);
}

}  // namespace tb::wills
