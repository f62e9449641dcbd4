/*
 * Checks a will draft and derives texts and figures from it: warnings, the intestacy split, gift
 * exemption totals, trust wording, a planning summary, and the gaps that stop a will or codicil
 * being generated. The functions read the draft and return new values without changing it or
 * keeping state between calls. The residuary helpers feed draft_warnings, while planning_summary
 * draws on small_gift_exemption and trust_clauses_text. Beneficiaries and shares are parallel
 * lists matched by index, and a share list shorter than the names counts as blank from there on.
 * The exemption figures also depend on today's UTC date, because that selects the annual limit.
 */
#include "services/drafting/checks.hpp"

#include <cmath>
#include <map>
#include <span>
#include <cstdio>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "services/cat/thresholds.hpp"
#include "base/euro_text.hpp"

namespace tb::drafting {

WarningBody new_will_warning(std::string key, std::string label, WarningSeverity severity, std::string description) {
    return WarningBody{std::move(key), std::move(label), severity, std::move(description), false, std::nullopt};
}

namespace {

// Puts the separator before every item except the first, so an empty list gives "" and a single
// item comes back unchanged.
std::string join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

// "5000.00": two decimals, no thousands separator.
std::string two_decimals(double v) { return money::fixed_decimals(v, 2); }

}  // namespace

// A row is empty only when both its name and its share are blank; a missing share slot counts as
// blank. An index past the end of the names answers false, so callers loop over the names and not
// over the shares.
bool empty_residuary_row(const ResiduaryClause& r, std::size_t i) {
    return i < r.primary_beneficiaries.size() && text::is_blank_text(r.primary_beneficiaries[i]) &&
           (i >= r.shares.size() || text::is_blank_text(r.shares[i]));
}

// Counts the rows that hold a name, a share or both. A row with a share but a blank name is
// therefore counted too, which matters to the comparison in unshared_residuary_beneficiaries.
std::size_t named_residuary_rows(const ResiduaryClause& r) {
    std::size_t named = 0;
    for (std::size_t i = 0; i < r.primary_beneficiaries.size(); ++i)
        if (!empty_residuary_row(r, i)) ++named;
    return named;
}

// Answers the names left without a share when at least one other row has one. With names A and B
// and shares "50%" and "", it answers B.
std::vector<std::string> unshared_residuary_beneficiaries(const ResiduaryClause& r) {
    std::vector<std::string> unshared;
    const auto& names = r.primary_beneficiaries;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!empty_residuary_row(r, i) && (i >= r.shares.size() || text::is_blank_text(r.shares[i])))
            unshared.push_back(names[i]);
    // No share on any row in use means equal shares, which is a complete instruction, so nothing
    // is reported. With A and B both unshared, 2 equals 2 and the list is cleared; with no rows in
    // use, 0 equals 0 and it stays empty.
    if (unshared.size() == named_residuary_rows(r)) unshared.clear();
    return unshared;
}

// The opposite gap to the one above: the text of each share whose beneficiary is blank, in row
// order. The share is returned as typed, since there is no name to identify the row by.
std::vector<std::string> unnamed_residuary_shares(const ResiduaryClause& r) {
    std::vector<std::string> unnamed;
    const auto& names = r.primary_beneficiaries;
    for (std::size_t i = 0; i < names.size() && i < r.shares.size(); ++i)
        if (text::is_blank_text(names[i]) && !text::is_blank_text(r.shares[i])) unnamed.push_back(r.shares[i]);
    return unnamed;
}

// Expects at least one share: an empty list would take the plural branch and leave a hole in the
// sentence. draft_warnings calls it only after checking for that. The sentence has no full stop,
// so a caller can continue it.
std::string unnamed_residuary_shares_text(const std::vector<std::string>& shares) {
    if (shares.size() == 1) return "A residuary share of " + shares.front() + " has no beneficiary named";
    return "Residuary shares of " + join(shares, ", ") + " have no beneficiary named";
}

// Each check stands alone and appends at most one warning, so the order of the blocks is the order
// of the result, and one draft can raise several. The first argument of each warning is its key,
// the second its label.
std::vector<WarningBody> draft_warnings(const DraftBody& d) {
    std::vector<WarningBody> out;
    if (text::is_blank_text(d.testator.full_name))
        out.push_back(new_will_warning("capacity_name", "Testator identity incomplete", WarningSeverity::error,
                              "Full name should be recorded before preparing a will."));
    if (!d.testator.date_of_birth)
        out.push_back(new_will_warning("capacity_age", "Date of birth not recorded", WarningSeverity::warning,
                              "Consider recording date of birth to support capacity assessment."));
    if (d.marital_status == MaritalStatus::married || d.marital_status == MaritalStatus::civil_partnership)
        out.push_back(new_will_warning("spousal_legal_right_share", "Spousal legal right share may apply",
                              WarningSeverity::warning,
                              "A surviving spouse or civil partner may have a legal right share under the Succession "
                              "Act 1965."));
    // Counts rows only: one specific gift plus one executor makes 2 and raises the warning. No
    // names are compared here, so it is a general reminder and not a finding about a particular
    // witness.
    if (d.specific_gifts.size() + d.executors.size() >= 2)
        out.push_back(new_will_warning("witness_beneficiary", "Witness-beneficiary rule", WarningSeverity::critical,
                              "A beneficiary (or spouse of a beneficiary) should not witness the will under Irish "
                              "law."));
    if (d.residuary.primary_beneficiaries.empty())
        out.push_back(new_will_warning("incomplete_residuary", "Residuary clause incomplete", WarningSeverity::error,
                              "The residuary estate should be disposed of to avoid partial intestacy."));
    if (const auto unshared = unshared_residuary_beneficiaries(d.residuary); !unshared.empty()) {
        // The subtraction cannot reach zero here: the list is non-empty only when some row in use
        // has a share. Three names with one unshared give 3 and 3 - 1 = 2, so the text reads "3
        // residuary beneficiaries are named but only 2 shares are given".
        const std::size_t names = named_residuary_rows(d.residuary), shares = names - unshared.size();
        const std::string description = std::to_string(names) + " residuary beneficiaries are named but only " +
                                        std::to_string(shares) + (shares == 1 ? " share is" : " shares are") +
                                        " given: give each beneficiary a share, or give none for equal shares.";
        out.push_back(new_will_warning("residuary_shares_missing", "Residuary shares incomplete", WarningSeverity::error,
                              description.c_str()));
    }
    if (const auto unnamed = unnamed_residuary_shares(d.residuary); !unnamed.empty())
        out.push_back(new_will_warning("residuary_beneficiary_unnamed", "Residuary beneficiary not named",
                                       WarningSeverity::error,
                                       unnamed_residuary_shares_text(unnamed) +
                                           ": name the beneficiary who takes each share, or remove the share."));
    if (d.executors.empty())
        out.push_back(new_will_warning("no_executors", "No executors appointed", WarningSeverity::error,
                              "At least one executor should be appointed."));
    if (d.meta.mode == DraftMode::mirror && !d.mirror_testator)
        out.push_back(new_will_warning("mirror_incomplete", "Mirror will \xE2\x80\x94 second testator missing",
                              WarningSeverity::warning,
                              "Mirror mode selected but mirror testator details are not recorded."));
    if (d.trusts.discretionary_trust_enabled && d.trusts.discretionary_trust_trustees.empty())
        out.push_back(new_will_warning("trust_no_trustees", "Trust without trustees", WarningSeverity::error,
                              "Discretionary trust enabled but no trustees appointed."));
    return out;
}

namespace {

// The spouse's share on an intestacy is fixed by s.67, a civil partner's by
// s.67A (inserted by the Civil Partnership Act 2010); the legal right share
// (s.111, a civil partner's s.111A) arises only under a will, so the row names
// it as what a will must leave, never as a change to the intestacy split.
constexpr std::string_view kSpouseOnIntestacy =
    "On an intestacy the spouse takes two-thirds where there are children and the whole estate where there are "
    "none (Succession Act 1965, s.67). Where there is a will, the spouse has instead a legal right share, which the "
    "will cannot take away: one-third of the estate where there are children, one-half where there are none "
    "(s.111).";
constexpr std::string_view kCivilPartnerOnIntestacy =
    "On an intestacy the civil partner takes two-thirds where there are children and the whole estate where there "
    "are none (Succession Act 1965, s.67A). Where there is a will, the civil partner has instead a legal right "
    "share, which the will cannot take away: one-third of the estate where there are children, one-half where there "
    "are none (s.111A).";

}  // namespace

// Chooses the rows by marital status alone. The draft's children are not consulted, so where the
// split depends on them the rows assume issue survive and the notes say what happens if none do.
std::vector<IntestacyShare> intestacy_shares(const DraftBody& d) {
    // Succession Act 1965, Part VI: a spouse or civil partner with issue takes
    // two thirds and the issue one third (s.67(2)); a spouse without issue the
    // whole (s.67(1)); issue without a spouse the whole (s.67(3)); then the
    // parents (s.68); then brothers and sisters (s.69).
    const std::string spouse = d.testator.spouse_name.value_or("Spouse / civil partner");
    // Built once because the married, civil partnership and separated cases all use it. The
    // percentages are rounded so that the pair still adds up: 66.67 + 33.33 = 100.
    const IntestacyShare issue{"Issue (children)", "children", "1/3", 33.33,
                               "If no issue, the spouse takes the whole estate (s.67(1))."};
    switch (d.marital_status) {
        case MaritalStatus::married:
            return {IntestacyShare{spouse, "spouse", "2/3", 66.67, std::string(kSpouseOnIntestacy)}, issue};
        case MaritalStatus::civil_partnership: {
            // Copied because the shared row is const and its note cites the spouse's section; only
            // the note differs for a civil partner.
            IntestacyShare partners_issue = issue;
            partners_issue.notes = "If no issue, the civil partner takes the whole estate (s.67A(1)).";
            return {IntestacyShare{spouse, "spouse", "2/3", 66.67, std::string(kCivilPartnerOnIntestacy)},
                    partners_issue};
        }
        case MaritalStatus::separated:
            // Separation without a divorce leaves the spouse a spouse.
            return {IntestacyShare{spouse, "spouse", "2/3", 66.67,
                                   "Separated, not divorced: the spouse keeps this share unless it was renounced, ended "
                                   "by a court order on judicial separation, or lost by two years' desertion (s.120)."},
                    issue};
        case MaritalStatus::widowed:
            return {IntestacyShare{"Issue or next of kin", "children_or_kin", "1/1", 100.0,
                                   "Distribution depends on surviving issue and degree of kinship."}};
        // Both statuses leave no spouse to share with, so they break out to the single row after
        // the switch. That return also gives the function a result should the status match no
        // case.
        case MaritalStatus::single:
        case MaritalStatus::divorced:
            break;
    }
    return {IntestacyShare{"Parents (where no issue survive)", "parents", "1/1", 100.0,
                           "Issue take the whole estate first (s.67(3)); failing issue, the parents in equal shares or "
                           "the survivor (s.68); failing parents, brothers and sisters and the children of any who "
                           "died (s.69)."}};
}

namespace {

// The calendar year a gift's date names ("2026" of "2026-03-01"), or "" when
// the text does not start with one.
std::string gift_year(const std::optional<std::string>& date) {
    // Four leading digits are required, so "01/03/2026" gives "" because its third character is a
    // slash.
    if (!date || date->size() < 4) return {};
    for (int i = 0; i < 4; ++i)
        if ((*date)[i] < '0' || (*date)[i] > '9') return {};
    // After the year only a hyphen or the end of the text is accepted: "2026" and "2026-03-01"
    // give "2026", while "20260301" gives "". The month and day are not checked.
    if (date->size() > 4 && (*date)[4] != '-') return {};
    return date->substr(0, 4);
}

}  // namespace

// Works through the gifts in the order given, drawing each one from what is left of its
// recipient's limit for that year. Order therefore decides which gift is cut short and gets a
// note, though not the total applied to positive gifts.
GiftCalculation small_gift_exemption(const std::vector<LifetimeGift>& gifts) {
    // One limit, the one in force today, is applied to every gift whatever its own year. The cat::
    // qualifier picks the threshold lookup and not this function.
    const double limit = cat::small_gift_exemption(cat::today_utc());
    GiftCalculation out;
    out.gifts = gifts;
    out.annual_limit = limit;
    // The exemption is one limit for each person receiving in each calendar
    // year, however many gifts make it up. A gift whose year cannot be read
    // shares one limit with that person's other undated gifts, so the
    // estimate never claims more exemption than the law could give.
    std::map<std::pair<std::string, std::string>, double> left;
    double total = 0;
    for (const auto& g : gifts) {
        // Gifts not marked for the exemption, without an amount, or with an infinite or NaN amount
        // take no part. One NaN would otherwise turn the whole total into NaN.
        if (!g.uses_small_gift_exemption || !g.amount || !std::isfinite(*g.amount)) continue;
        // Zero and negative amounts go straight into the total without touching the recipient's
        // limit. If they reached the code below, a negative amount would be subtracted from what
        // is left and so enlarge the limit.
        if (*g.amount <= 0) {
            total += *g.amount;
            continue;
        }
        // "SÍLE Ó BRIAIN" is the Síle Ó Briain of the gift before: one person, one limit.
        const std::string recipient = text::lower_unicode(text::trim_unicode_space(g.recipient_name));
        // try_emplace sets the full limit only for a new recipient and year, and otherwise finds
        // what earlier gifts left. Were the limit 3,000, gifts of 2,000 and 2,500 to one person in
        // 2026 would apply 2,000, then 1,000, and only the second would get a note.
        const auto remaining = left.try_emplace({recipient, gift_year(g.gift_date)}, limit).first;
        const double applied = std::min(*g.amount, remaining->second);
        remaining->second -= applied;
        total += applied;
        if (*g.amount > applied)
            out.notes.push_back("Gift to " + g.recipient_name + " exceeds annual " + money::euro_short(limit) +
                                " exemption; only " + money::euro_short(applied) + " applied.");
    }
    if (total > 0) out.notes.push_back("Total small gift exemption applied: EUR " + two_decimals(total));
    out.total_exemption_used = total;
    return out;
}

// Clauses come out in a fixed order, discretionary trust, life interest, then free notes,
// separated by a blank line. A placeholder sentence is returned when none applies, so the result
// is never empty.
std::string trust_clauses_text(const TrustConfig& t) {
    std::vector<std::string> clauses;
    if (t.discretionary_trust_enabled)
        clauses.push_back("I DIRECT my Trustees to hold the Trust Fund upon discretionary trust for the benefit of " +
                          join(t.discretionary_trust_beneficiaries, ", ") +
                          " with full discretionary powers of appointment and advancement. The Trustees appointed "
                          "shall be " +
                          join(t.discretionary_trust_trustees, ", ") + ".");
    if (t.life_interest_enabled) {
        const std::string tenant = t.life_tenant_name.value_or("the life tenant");
        // A recorded duration replaces the lifetime wording: 20 gives "during 20 years", and none
        // gives "during the life of the life tenant".
        const std::string period = t.trust_duration_years ? std::to_string(*t.trust_duration_years) + " years"
                                                          : std::string("the life of the life tenant");
        clauses.push_back("I GIVE my Trustees the sum/assets subject to this Will upon trust to pay the income to " +
                          tenant + " during " + period +
                          ", and upon the determination of the life interest to hold the capital for " +
                          join(t.remainder_beneficiaries, ", ") + ".");
    }
    if (t.notes && !text::is_blank_text(*t.notes)) clauses.push_back(*t.notes);
    if (clauses.empty()) return "No trust provisions selected.";
    return join(clauses, "\n\n");
}

// Absent and non-finite amounts are left out of both sums, so one bad figure cannot spoil them.
// The gift total takes in every other lifetime gift, whether or not it is marked for the
// exemption.
PlanningSummary planning_summary(const DraftBody& d) {
    PlanningSummary s;
    for (const auto& a : d.assets)
        if (a.estimated_value && std::isfinite(*a.estimated_value)) s.total_assets += *a.estimated_value;
    for (const auto& g : d.lifetime_gifts)
        if (g.amount && std::isfinite(*g.amount)) s.total_lifetime_gifts += *g.amount;
    GiftCalculation gifts = small_gift_exemption(d.lifetime_gifts);
    s.small_gift_exemption_total = gifts.total_exemption_used;
    // This replaces the whole list of notes, so it has to come before the CAT note is appended
    // below, or that note would be lost.
    s.notes = std::move(gifts.notes);
    s.trust_clauses_preview = trust_clauses_text(d.trusts);
    if (d.cat_estimate) s.notes.push_back("CAT estimate available \xE2\x80\x94 review inheritance tax implications.");
    s.net_estate_estimate = s.total_assets + s.total_lifetime_gifts;
    return s;
}

ExecutionChecklistItem new_execution_checklist_item(std::string key, std::string label) {
    ExecutionChecklistItem i;
    i.key = std::move(key);
    i.label = std::move(label);
    i.status = ExecutionStepStatus::pending;
    return i;
}

// Builds the steps in the order of the table, every one pending. The first text of a pair is the
// step's key and the second its label.
std::vector<ExecutionChecklistItem> will_execution_checklist() {
    std::vector<ExecutionChecklistItem> out;
    for (auto [key, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"capacity_confirmed", "Testator capacity confirmed"},
             {"instructions_taken", "Instructions taken and recorded"},
             {"draft_prepared", "Draft will prepared and reviewed"},
             {"advice_given", "Letter of advice issued"},
             {"execution_arranged", "Execution appointment arranged"},
             {"will_signed", "Will signed by testator"},
             {"witnesses_attested", "Will attested by two witnesses"},
             {"original_stored", "Original will stored securely"},
             {"copies_provided", "Copies provided to client / executors"},
         })
        out.push_back(new_execution_checklist_item(key, label));
    return out;
}

StoredPayload default_stored_payload() {
    StoredPayload p;
    p.execution_checklist = will_execution_checklist();
    return p;
}

WizardState default_wizard_state() { return WizardState{}; }

// Names the first infinite or NaN figure found, going through assets, gifts, the tax estimate and
// the intestacy comparison in turn; nullopt means there is none. Amounts left blank pass. The
// answer is a phrase, not a sentence, and rows are numbered from one, so index 0 reads "asset 1".
std::optional<std::string> non_finite_amount(const DraftBody& d) {
    for (std::size_t i = 0; i < d.assets.size(); ++i)
        if (d.assets[i].estimated_value && !std::isfinite(*d.assets[i].estimated_value))
            return "the estimated value of asset " + std::to_string(i + 1);
    for (std::size_t i = 0; i < d.lifetime_gifts.size(); ++i)
        if (d.lifetime_gifts[i].amount && !std::isfinite(*d.lifetime_gifts[i].amount))
            return "the amount of lifetime gift " + std::to_string(i + 1);
    if (d.cat_estimate) {
        const auto& e = *d.cat_estimate;
        for (double v : {e.estimated_estate_value, e.estimated_taxable_gifts, e.estimated_cat_liability,
                         e.small_gift_exemption_used})
            if (!std::isfinite(v)) return std::string("the tax estimate");
    }
    for (const auto& s : d.intestacy_comparison)
        if (!std::isfinite(s.share_percent)) return std::string("the intestacy comparison");
    return std::nullopt;
}

// Answers a message listing what is still needed, or nullopt when nothing is. Categories other
// than the wills and the codicil have no required fields here and pass at once.
std::optional<std::string> unfinished_will(WdTemplateCategory category,
                                           const std::map<std::string, std::string>& fields) {
    using C = WdTemplateCategory;
    using Needed = std::pair<const char*, const char*>;
    static constexpr Needed kWill[] = {
        {"testator_name", "the testator's name"},
        {"testator_address", "the testator's address"},
        {"executor_names", "an executor"},
        {"residuary_clause", "the residuary beneficiaries"},
    };
    // A codicil changes a will the testator has made: it names who makes it
    // ("I, DECLARE" is no codicil); the rest it may leave to the will.
    static constexpr Needed kCodicil[] = {{"testator_name", "the testator's name"}};
    std::span<const Needed> needed;
    std::string_view document = "will";
    if (category == C::simple_will || category == C::mirror_will_a || category == C::mirror_will_b) {
        needed = kWill;
    } else if (category == C::codicil) {
        needed = kCodicil;
        document = "codicil";
    } else {
        return std::nullopt;
    }
    std::string missing;
    for (auto [key, words] : needed) {
        auto it = fields.find(key);
        // A field that is absent and one holding only blanks are treated alike, so a key with an
        // empty value does not satisfy the requirement.
        if (it != fields.end() && !text::is_blank_text(it->second)) continue;
        // Words are added in table order, with a comma before all but the first. A will with only
        // its testator's name filled in ends "filled in: the testator's address, an executor, the
        // residuary beneficiaries."
        missing += std::string(missing.empty() ? "" : ", ") + words;
    }
    if (missing.empty()) return std::nullopt;
    return "The " + std::string(document) + " cannot be generated until these are filled in: " + missing + ".";
}

}  // namespace tb::drafting
