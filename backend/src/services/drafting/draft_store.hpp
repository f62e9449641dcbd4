#pragma once
// A tool's drafted document per matter, written once for every tool that
// drafts one (the wills and the separation agreements): reading and saving
// the document, the wizard over it, and its numbered versions, all under the
// tool's table prefix and named in the tool's own words.
//
// A tool instantiates it for its traits in one .cpp:
//     #include "services/drafting/draft_store_impl.hpp"
//     template class tb::drafting::DraftStore<WdTool>;
// Every operation takes the connection of a command that holds the lock and
// runs in that command's one transaction (see services/drafting/draft_rows.hpp
// for the rows behind it).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/drafting/draft_detail.hpp"
#include "records/matter/matter.hpp"
#include "services/cat/estimate.hpp"
#include "services/drafting/draft_rows.hpp"

namespace tb::drafting {

template <class Tool>
struct DraftStoreConfig {
    using Suggestion = DraftSuggestion;
    using GeneratedDocument = templates::ToolGeneratedDocument<Tool>;
    DraftTables tables;
    // The library templates suggested for the matter, highest priority
    // first, given the document's stored mode and trusts; its failure (a
    // library that cannot be read) leaves the document's list empty. None: no
    // suggestions.
    std::function<Result<std::vector<Suggestion>>(db::Connection&, const matter::Matter&, DraftMode,
                                                  const TrustConfig&)>
        suggestions;
    // The matter's newest generated documents (at most 50). None: the tool
    // generates none yet.
    std::function<Result<std::vector<GeneratedDocument>>(db::Connection&, const std::string& matter_id)>
        recent_documents;
    // The figures of the matter's inheritance tax calculation, when the firm
    // has one; the estimate then shows them. None: always estimated.
    std::function<std::optional<cat::CalculatedFigures>(db::Connection&, const std::string& matter_id)>
        calculated_tax;
};

template <class Tool>
class DraftStore {
public:
    using Detail = ToolDraftDetail<Tool>;
    using Warning = ToolDraftWarning<Tool>;

    explicit DraftStore(DraftStoreConfig<Tool> config) : cfg_(std::move(config)) {}

    // The matter's document, its row created with the default document on
    // the first read; NotFound for a matter that does not exist.
    Result<Detail> load(db::Connection& c, const std::string& matter_id) const;
    // Stores the parts of the document the user edits (the row is made when
    // the matter has none) and the summary; answers the document read back.
    Result<Detail> save(db::Connection& c, const Detail& d) const;
    // The computed parts of a document as its read fills them: the shares on
    // intestacy, the tax estimate (figures as on `date`) and the warnings.
    void compute(db::Connection& c, Detail& d, std::chrono::year_month_day date) const;

    // ---- the wizard ------------------------------------------------------------
    Result<WizardState> load_wizard_state(db::Connection& c, const std::string& matter_id) const;
    // Makes `step` current and marks it valid; the rest as the caller sent it.
    Result<WizardState> save_wizard_step(db::Connection& c, const std::string& matter_id, WizardStep step,
                                         WizardState state) const;
    // Checks the document's current step and moves on only when it passes.
    Result<WizardState> advance_wizard(db::Connection& c, const std::string& matter_id, const Detail& d) const;

    // ---- versions ------------------------------------------------------------------
    Result<DraftVersion> save_version(db::Connection& c, const std::string& matter_id, const std::string& label,
                                      const Detail& d, const std::optional<std::string>& actor_profile_id) const;
    Result<std::vector<DraftVersion>> list_versions(db::Connection& c, const std::string& matter_id) const;
    // The version's snapshot becomes the matter's document; a snapshot that
    // does not read is refused in words ("The saved version does not read:
    // ...", the reader's message with its place) and nothing is written.
    Result<Detail> restore_version(db::Connection& c, const std::string& version_id) const;

    const DraftTables& tables() const { return cfg_.tables; }

private:
    // The document of a matter already read.
    Result<Detail> assemble(db::Connection& c, const matter::Matter& m) const;

    DraftStoreConfig<Tool> cfg_;
};

}  // namespace tb::drafting
