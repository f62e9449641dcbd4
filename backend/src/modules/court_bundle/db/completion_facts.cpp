#include "modules/court_bundle/db/completion_facts.hpp"

#include "modules/court_bundle/db/store.hpp"

namespace tb::court_bundle {

// The hearing is the day the hub's completion date stands for in litigation.
Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out) {
    TB_TRY(BundleWorkspaceDetail d, load_bundle_detail(c, m.id));
    out.compare_text_fact("completion_date", "Hearing date", m.key_dates.completion, d.meta.hearing_date);
    return {};
}

}  // namespace tb::court_bundle
