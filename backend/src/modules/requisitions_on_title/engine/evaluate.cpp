/*
 * Works out what a checklist's present state implies without changing the document. The item
 * subsets come from one selector fed with small predicates, which keeps the meaning of listed,
 * raised and answered in one place. The evaluation makes a single pass over the visible items,
 * gathering counts and risks together. The completion blockers are then derived from those totals
 * and the matter's status, so they must come after the pass.
 */
#include "modules/requisitions_on_title/engine/evaluate.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "modules/requisitions_on_title/engine/catalogue.hpp"

namespace tb::rot {

namespace {

// The result points into the document's own checklist, so the document must outlive it, and adding
// or removing items can leave the pointers dangling.
template <class Pred>
std::vector<const RotChecklistItem*> select(const RotMatterDetail& d, Pred pred) {
    std::vector<const RotChecklistItem*> out;
    for (const auto& i : d.checklist_items)
        if (pred(i)) out.push_back(&i);
    return out;
}

bool high_or_above(RiskLevel r) { return r == RiskLevel::high || r == RiskLevel::critical; }

// Blank after trimming Unicode white space (the ASCII spaces and the common
// non-ASCII ones: no-break, the general punctuation spaces, line and
// paragraph separators, ideographic space).
bool is_blank(const std::optional<std::string>& s) {
    if (!s) return true;
    const std::string& t = *s;
    for (std::size_t i = 0; i < t.size();) {
        auto b = static_cast<unsigned char>(t[i]);
        if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
            ++i;
            continue;
        }
        auto rest = std::string_view(t).substr(i);
        if (rest.starts_with("\xC2\x85") || rest.starts_with("\xC2\xA0")) {
            i += 2;
            continue;
        }
        // Three-byte forms sharing the lead E2 80: last bytes 80 to 8A are U+2000 to U+200A, A8
        // and A9 are U+2028 and U+2029, AF is U+202F. The size check comes first because the third
        // byte is read directly.
        if (rest.size() >= 3 && static_cast<unsigned char>(rest[0]) == 0xE2 &&
            static_cast<unsigned char>(rest[1]) == 0x80) {
            auto c = static_cast<unsigned char>(rest[2]);
            if ((c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF) {
                i += 3;
                continue;
            }
        }
        // U+1680, U+205F and U+3000, which have other lead bytes.
        if (rest.starts_with("\xE1\x9A\x80") || rest.starts_with("\xE2\x81\x9F") || rest.starts_with("\xE3\x80\x80")) {
            i += 3;
            continue;
        }
        // The first character that is not white space settles it, and so does a malformed byte:
        // the text is not blank.
        return false;
    }
    return true;
}

bool text_blank(std::string_view s) { return is_blank(std::string(s)); }

// Gives at most one reason per item, or none when it is no risk. The raised flag outranks the
// other tests: a critical pending item with the flag set is reported as flagged, not as
// unanswered. Without the flag, a pending item or an answered one lacking a reply counts only from
// high risk upwards.
std::optional<std::string> risk_reason(const RotChecklistItem& i) {
    const char* flagged = "Item flagged for rejoinder";
    switch (i.status) {
        case ItemStatus::raised: return "Rejoinder raised \xE2\x80\x94 vendor reply outstanding";
        case ItemStatus::answered:
            if (i.raised) return flagged;
            if (is_blank(i.reply_text) && high_or_above(i.risk_level)) return "Marked answered but no reply text recorded";
            return std::nullopt;
        case ItemStatus::pending:
            if (i.raised) return flagged;
            if (high_or_above(i.risk_level)) return "High-risk item remains unanswered";
            return std::nullopt;
        case ItemStatus::na:
            if (i.raised) return flagged;
            return std::nullopt;
    }
    return std::nullopt;
}

// Advises the full list for a matter not yet in full mode, either on one telling fact or on the
// number of entries it would gain. An absent fact matches nothing.
bool suggests_full_mode(const RotMatterDetail& d) {
    if (d.meta.mode == RotMode::full) return false;
    auto is = [](const std::optional<std::string>& v, std::string_view wanted) {
        return v && equals_ascii_ci(*v, wanted);
    };
    if (is(d.property.tenure, "leasehold") || is(d.parties.vendor_type, "company") ||
        is(d.property.property_type, "apartment"))
        return true;
    // Counts entries that would show in full mode but do not in quick mode for the same property
    // and parties. Four of them give no advice, five do.
    int full_only = 0;
    for (const auto& e : standard_requisitions()) {
        if (e.quick) continue;
        if (standard_requisition_applies(e, RotMode::full, d.property, d.parties) &&
            !standard_requisition_applies(e, RotMode::quick, d.property, d.parties))
            ++full_only;
    }
    return full_only > 4;
}

}  // namespace

bool is_listed(const RotChecklistItem& i) { return i.visible && i.status != ItemStatus::na; }
// The flag is independent of the status, so an answered item with the flag set is both a rejoinder
// and an answered item.
bool is_rejoinder(const RotChecklistItem& i) { return i.visible && (i.raised || i.status == ItemStatus::raised); }
bool is_answered(const RotChecklistItem& i) { return i.visible && i.status == ItemStatus::answered; }

std::vector<const RotChecklistItem*> visible_items(const RotMatterDetail& d) {
    return select(d, [](const RotChecklistItem& i) { return i.visible; });
}
std::vector<const RotChecklistItem*> listed_items(const RotMatterDetail& d) { return select(d, is_listed); }
std::vector<const RotChecklistItem*> rejoinder_items(const RotMatterDetail& d) { return select(d, is_rejoinder); }
std::vector<const RotChecklistItem*> answered_items(const RotMatterDetail& d) { return select(d, is_answered); }

const char* item_status_label(ItemStatus s) {
    switch (s) {
        case ItemStatus::pending: return "Pending";
        case ItemStatus::answered: return "Answered";
        case ItemStatus::na: return "N/A";
        case ItemStatus::raised: return "Raised";
    }
    return "";
}

RotEvaluation evaluate_rot_checklist(const RotMatterDetail& d) {
    RotEvaluation e;
    auto& p = e.progress;
    int critical_pending = 0;
    for (const auto* i : visible_items(d)) {
        ++p.total_visible;
        if (i->status == ItemStatus::answered) ++p.answered;
        if (i->status == ItemStatus::pending) ++p.pending;
        if (i->status == ItemStatus::na) ++p.na;
        // A flagged item is counted here as well as under its own status, so the four counts can
        // add up to more than the total.
        if (i->status == ItemStatus::raised || i->raised) ++p.raised;
        if (i->status == ItemStatus::pending && i->risk_level == RiskLevel::critical) ++critical_pending;
        if (auto reason = risk_reason(*i)) e.risks.push_back({i->key, i->section, i->text, i->risk_level, *reason});
    }
    // Tenths of a per cent in whole numbers, so a half is rounded up exactly:
    // 201 of 400 is 50.25 and shows 50.3, where the quotient in floating
    // point falls just short of the half.
    if (p.total_visible > 0) {
        // N/A items count as done. With one answered and one N/A item out of three, done is 2 and
        // (4000 + 3) / 6 gives 667 tenths, shown as 66.7. An empty checklist skips this, as it
        // would divide by zero.
        const std::int64_t done = p.answered + p.na;
        const std::int64_t tenths = (2000 * done + p.total_visible) / (2 * std::int64_t{p.total_visible});
        p.pct_complete = static_cast<double>(tenths) / 10.0;
    }
    // Highest enum value first; the stable sort keeps checklist order among items of equal risk.
    std::stable_sort(e.risks.begin(), e.risks.end(), [](const RotRiskEntry& a, const RotRiskEntry& b) {
        return static_cast<int>(a.risk_level) > static_cast<int>(b.risk_level);
    });

    const bool complete = d.meta.status == RotMatterStatus::complete;
    auto& blockers = e.completion_blockers;
    if (text_blank(d.property.address)) blockers.emplace_back("Property address is required");
    if (text_blank(d.parties.vendor_solicitor.firm_name))
        blockers.emplace_back("Vendor solicitor details are required for export");
    // A draft may still have critical items pending; from any other status on they block.
    if (critical_pending > 0 && d.meta.status != RotMatterStatus::draft)
        blockers.push_back(std::to_string(critical_pending) + " critical requisition(s) still pending");
    if (complete && p.raised > 0) blockers.push_back(std::to_string(p.raised) + " rejoinder(s) remain unresolved");
    // Takes in every critical risk, pending ones included, so a complete matter with one critical
    // pending item gets both this blocker and the one for pending requisitions.
    const auto critical_risks =
        std::count_if(e.risks.begin(), e.risks.end(), [](const RotRiskEntry& r) { return r.risk_level == RiskLevel::critical; });
    if (complete && critical_risks > 0)
        blockers.push_back(std::to_string(critical_risks) + " critical risk(s) must be resolved");
    e.suggest_full_mode = suggests_full_mode(d);
    return e;
}

}  // namespace tb::rot
