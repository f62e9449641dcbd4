#pragma once
// Which library templates a drafting tool suggests for a matter: by the
// draft's mode, the matter's type and the trusts the draft sets up, over the
// will texts every drafting library holds.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "records/drafting/draft_detail.hpp"
#include "records/drafting/library_enums.hpp"
#include "records/matter/matter.hpp"
#include "services/drafting/draft_rows.hpp"

namespace tb::drafting {

struct SuggestedTemplate {
    std::string template_id;
    std::string template_key;
    std::string title;
    WdTemplateCategory category;
    std::string reason;
    int priority;
};

// Highest priority first, equal priorities in the order they were made; a
// template is suggested once, for its first (highest) reason. Never fails:
// a library that cannot be read suggests nothing.
std::vector<SuggestedTemplate> suggested_templates(db::Connection& c, const DraftTables& tables,
                                                   const matter::Matter& m, DraftMode mode, const TrustConfig& trusts);

// The same as the tool's suggestion records.
template <class Tool>
std::vector<ToolDocumentSuggestion<Tool>> suggest_draft_documents(db::Connection& c, const DraftTables& tables,
                                                                  const matter::Matter& m, DraftMode mode,
                                                                  const TrustConfig& trusts) {
    std::vector<ToolDocumentSuggestion<Tool>> out;
    for (auto& s : suggested_templates(c, tables, m, mode, trusts))
        out.push_back({std::move(s.template_id), std::move(s.template_key), std::move(s.title), s.category,
                       std::move(s.reason), s.priority});
    return out;
}

}  // namespace tb::drafting
