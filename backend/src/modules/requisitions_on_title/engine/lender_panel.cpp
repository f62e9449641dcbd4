/*
 * Recognises a panel lender in free text and merges its requisitions into a checklist. Two
 * constant tables drive this: the banks with their aliases, and the pack items, each tied to one
 * bank or shared by all. A name is first resolved to a bank id, which then selects the items and
 * forms their keys. Later merges find existing items by those keys alone, so changing an id or a
 * suffix makes stored items look unrelated and appends new ones beside them.
 */
#include "modules/requisitions_on_title/engine/lender_panel.hpp"

#include <algorithm>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"

namespace tb::rot {

namespace {

// Aliases must be written in lower case, because they are searched for in a name that has already
// been lower-cased.
constexpr std::string_view kAibAliases[] = {"aib", "allied irish banks"};
constexpr std::string_view kBoiAliases[] = {"bank of ireland", "boi"};
constexpr std::string_view kPtsbAliases[] = {"permanent tsb", "ptsb", "permanent"};
constexpr std::string_view kUlsterAliases[] = {"ulster bank", "ulster"};
constexpr std::string_view kEbsAliases[] = {"ebs", "ebs d.a.c"};

// Order decides when a name fits several banks: "EBS and AIB" resolves to aib, the earlier row.
constexpr LenderBank kBanks[] = {
    {"aib", "AIB", kAibAliases},
    {"boi", "Bank of Ireland", kBoiAliases},
    {"ptsb", "Permanent TSB", kPtsbAliases},
    {"ulster", "Ulster Bank", kUlsterAliases},
    {"ebs", "EBS", kEbsAliases},
};

// The suffix is joined to the bank's key prefix. Suffixes of a bank's own items repeat its id, so
// one key reads "lender_aib_aib_valuation", while a shared item gives "lender_aib_mortgage_deed".
struct PackItem {
    std::string_view bank;  // empty: every bank asks for it
    std::string_view suffix;
    RiskLevel risk;
    std::string_view text;
};

constexpr PackItem kPack[] = {
    {"", "mortgage_deed", RiskLevel::high,
     "Please confirm the mortgage/charge deed will be executed in the lender's standard form and furnish a draft "
     "for approval."},
    {"", "security_confirmation", RiskLevel::high,
     "Please confirm the property will constitute good and marketable security acceptable to the lending "
     "institution."},
    {"", "insurance_assignment", RiskLevel::medium,
     "Please confirm buildings insurance will be assigned to the lender and furnish a broker's letter of "
     "undertaking."},
    {"", "existing_charge", RiskLevel::critical,
     "Please confirm details of any existing charge and that it will be discharged or released on completion."},
    {"aib", "aib_panel_compliance", RiskLevel::high,
     "Please confirm the transaction complies with AIB residential lending panel requirements."},
    {"aib", "aib_valuation", RiskLevel::medium,
     "Please confirm an AIB-approved valuation has been obtained and remains valid through completion."},
    {"boi", "boi_certificate_of_title", RiskLevel::high,
     "Please furnish a Certificate of Title in Bank of Ireland format on completion."},
    {"boi", "boi_direct_debit", RiskLevel::low,
     "Please confirm direct debit mandate for mortgage repayments will be completed."},
    {"ptsb", "ptsb_loan_offer", RiskLevel::high,
     "Please furnish a copy of the approved Permanent TSB loan offer and special conditions."},
    {"ptsb", "ptsb_gifted_deposit", RiskLevel::medium,
     "Please disclose any gifted deposit and confirm compliance with PTSB gifted deposit policy."},
    {"ulster", "ulster_security_docs", RiskLevel::high,
     "Please confirm all Ulster Bank security documentation will be completed prior to drawdown."},
    {"ebs", "ebs_loan_conditions", RiskLevel::high,
     "Please confirm compliance with all EBS loan conditions precedent to drawdown."},
};

// A character that continues a word for the alias match: an ASCII letter or
// digit, or a character past ASCII other than white space (a no-break space
// parts words) and punctuation (dashes, quotes, guillemets), so "aíb" does not
// hold "aib" but "AIB\u00A0Mortgages" and "«AIB»" do.
bool word_char(std::string_view s, std::size_t pos) {
    const auto d = utf8::decode(s, pos);
    // A malformed byte counts as part of a word, so an alias touching one is not matched there.
    if (!d.valid) return true;
    const char32_t c = d.cp;
    // Capitals need no test, as the name arrives lower-cased.
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (text::is_unicode_space(c)) return false;
    return !((c >= 0xA1 && c <= 0xBF) || (c >= 0x2010 && c <= 0x205E));
}

// Where the character that ends just before `pos` begins.
std::size_t char_before(std::string_view s, std::size_t pos) {
    // Steps back over UTF-8 continuation bytes, up to the four bytes a character can take. `pos`
    // must be above zero. For "é" ending at 2, it starts on byte 1, a continuation byte, and moves
    // to 0.
    std::size_t at = pos - 1;
    while (at > 0 && pos - at < 4 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The alias stands in the name as whole words: at each place where it
// occurs, neither neighbour continues a word.
bool holds_words(std::string_view name, std::string_view alias) {
    // The search goes on one byte after a failed place, since a later one may stand alone: in
    // "haibridge aib" the hit at 1 follows a letter, but the one at 10 is a whole word.
    for (std::size_t at = name.find(alias); at != std::string_view::npos; at = name.find(alias, at + 1)) {
        const bool left = at == 0 || !word_char(name, char_before(name, at));
        const std::size_t end = at + alias.size();
        const bool right = end == name.size() || !word_char(name, end);
        if (left && right) return true;
    }
    return false;
}

}  // namespace

std::span<const LenderBank> lender_bank_catalogue() { return kBanks; }

std::optional<std::string> resolve_lender_bank(std::string_view name) {
    const std::string k = text::lower_unicode(text::trim_unicode_space(name));
    if (k.empty()) return std::nullopt;
    for (const auto& b : kBanks) {
        if (k == b.id || k == text::lower_unicode(b.name)) return std::string(b.id);
        for (auto alias : b.aliases)
            if (holds_words(k, alias)) return std::string(b.id);
    }
    return std::nullopt;
}

// Expects an id as the resolver returns it, compared exactly; free text finds nothing here.
std::optional<std::string> lender_display_name(std::string_view id) {
    for (const auto& b : kBanks)
        if (b.id == id) return std::string(b.name);
    return std::nullopt;
}

std::string lender_key_prefix(std::string_view id) { return "lender_" + std::string(id) + "_"; }

// An id outside the table is not refused: it yields the four shared items under its own prefix.
std::vector<RotChecklistItem> lender_pack(std::string_view id) {
    std::vector<RotChecklistItem> out;
    for (const auto& p : kPack) {
        if (!p.bank.empty() && p.bank != id) continue;
        RotChecklistItem item;
        item.key = lender_key_prefix(id) + std::string(p.suffix);
        item.section = "lender_requirements";
        item.text = std::string(p.text);
        item.status = ItemStatus::pending;
        item.risk_level = p.risk;
        item.visible = true;
        item.raised = false;
        out.push_back(std::move(item));
    }
    return out;
}

void add_lender_requirements(RotMatterDetail& doc, std::string_view id) {
    for (auto& pack_item : lender_pack(id)) {
        auto it = std::find_if(doc.checklist_items.begin(), doc.checklist_items.end(),
                               [&](const RotChecklistItem& i) { return i.key == pack_item.key; });
        if (it == doc.checklist_items.end()) {
            doc.checklist_items.push_back(std::move(pack_item));
            continue;
        }
        // The user's fields move from the stored item into the fresh one, which then takes its
        // place in the list. Only the fields named here survive, so a new user field on the item
        // must be added or it is reset at each merge.
        pack_item.status = it->status;
        pack_item.reply_text = std::move(it->reply_text);
        pack_item.notes = std::move(it->notes);
        pack_item.document_refs = std::move(it->document_refs);
        pack_item.raised = it->raised;
        *it = std::move(pack_item);
    }
}

// An unknown id leaves the lender's name alone but still merges the shared items.
void apply_lender_bank(RotMatterDetail& doc, std::string_view id) {
    if (auto name = lender_display_name(id)) doc.meta.mortgage_lender = std::move(name);
    add_lender_requirements(doc, id);
}

// Unlike the function above, this keeps the lender's name as typed. A missing or unrecognised
// lender leaves the checklist unchanged.
void apply_mortgage_lender(RotMatterDetail& doc) {
    std::optional<std::string> bank;
    if (doc.meta.mortgage_lender) bank = resolve_lender_bank(*doc.meta.mortgage_lender);
    if (bank) add_lender_requirements(doc, *bank);
}

std::vector<RotLenderBank> list_lender_banks() {
    std::vector<RotLenderBank> out;
    // The item count comes from building each pack, so it follows the table: 6 for AIB, 5 for EBS.
    for (const auto& b : kBanks)
        out.push_back({std::string(b.id), std::string(b.name), static_cast<std::int32_t>(lender_pack(b.id).size())});
    return out;
}

}  // namespace tb::rot
