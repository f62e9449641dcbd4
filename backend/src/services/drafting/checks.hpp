#pragma once
// The pure checks over a drafted document: its warnings, the comparison with
// the shares on intestacy, the small gift exemption, the planning summary
// and the trust clauses. They read only what they are given, touch no
// storage and cannot fail; every tool that drafts such a document runs these.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/drafting/draft_detail.hpp"
#include "records/drafting/library_enums.hpp"

namespace tb::drafting {

// One warning as a rule raises it: not yet dealt with, without a note.
WarningBody new_will_warning(std::string key, std::string label, WarningSeverity severity, std::string description);

// The warnings of the document, in rule order; each unmitigated, without notes.
std::vector<WarningBody> draft_warnings(const DraftBody& d);

// Whether the residuary row at position `i` is empty: its name blank and no
// share beside it (a share missing, empty or of spaces is no share). The
// wizard adds a row with both blank; left so it names nobody and gives
// nothing, so the will, its warnings and its refusals pass over it rather
// than print ", Mary" or refuse for a beneficiary with no name.
bool empty_residuary_row(const ResiduaryClause& r, std::size_t i);

// How many residuary rows are not empty: the beneficiaries the will names.
std::size_t named_residuary_rows(const ResiduaryClause& r);

// The residuary beneficiaries, in order, who have no share while another has
// one: a share missing, empty or of spaces is no share (the wizard gives each
// beneficiary an empty one until one is typed). Empty when every beneficiary
// has a share, or none has, which the will reads as equal shares; a share
// beyond the last beneficiary names nobody and is not counted, nor is an
// empty row.
std::vector<std::string> unshared_residuary_beneficiaries(const ResiduaryClause& r);

// The residuary shares, in order, given at a place whose beneficiary's name
// is missing or blank: the will would print "to  (50%), Mary (50%)", a share
// the client signs away to nobody. A blank share there gives nothing and is
// not counted.
std::vector<std::string> unnamed_residuary_shares(const ResiduaryClause& r);

// "A residuary share of 50% has no beneficiary named" or "Residuary shares
// of 50%, 25% have no beneficiary named", for the warning and the refusal.
std::string unnamed_residuary_shares_text(const std::vector<std::string>& shares);

// How the estate would pass on intestacy under the Succession Act 1965,
// chosen by the marital status (and the spouse's name for the spouse's row).
std::vector<IntestacyShare> intestacy_shares(const DraftBody& d);

// The small gift exemption claimed for each flagged gift with an amount, at
// most the exemption limit each; the notes name each gift above the limit,
// then the total.
GiftCalculation small_gift_exemption(const std::vector<LifetimeGift>& gifts);

// The trust paragraphs the trust settings produce, a blank line between them,
// or "No trust provisions selected.".
std::string trust_clauses_text(const TrustConfig& t);

PlanningSummary planning_summary(const DraftBody& d);

// The nine steps every new document's execution checklist starts with.
std::vector<ExecutionChecklistItem> will_execution_checklist();
ExecutionChecklistItem new_execution_checklist_item(std::string key, std::string label);

// What a new document holds: empty people and lists, single, the default
// checklist; and the wizard at its first step.
StoredPayload default_stored_payload();
WizardState default_wizard_state();

// Why a will of this category cannot be written from the matter's merge
// fields as they stand (the refusal's words), or none: a will names its
// testator, where the testator lives, its executors and who takes the
// residue, and written without one of them it would read "of , being of
// sound mind" or "to .". A codicil names its testator ("The codicil cannot
// be generated until these are filled in: the testator's name."). Every
// tool that drafts from the will texts holds its wills and codicils to this;
// other categories pass.
std::optional<std::string> unfinished_will(WdTemplateCategory category,
                                           const std::map<std::string, std::string>& fields);

// The first amount of the document's assets and lifetime gifts that is not a
// finite number, described for a message ("asset 2"), or none.
std::optional<std::string> non_finite_amount(const DraftBody& d);

}  // namespace tb::drafting
