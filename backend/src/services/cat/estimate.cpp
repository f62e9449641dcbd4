/*
 * Answers a draft's CAT figures from one of two sources: figures already calculated are taken as
 * they are, and without them the draft's assets, lifetime gifts and residuary shares are worked
 * into a tax for each beneficiary. That second path counts the gifts by recipient, then weighs the
 * shares, then taxes each taker, since a share's value needs the sum of the weights and its tax
 * needs the counted gifts. Gifts, takers and the spouse are matched by name, on trimmed,
 * lower-cased text. An unreadable share or an unstated relationship becomes a sentence in the
 * notes and fails nothing.
 */
#include "services/cat/estimate.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "base/euro_text.hpp"
#include "base/iso_date.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/cat/benefit_tax.hpp"
#include "services/cat/thresholds.hpp"

namespace tb::cat {

namespace {

using drafting::TaxGroup;

std::string folded(std::string_view s) { return text::lower_unicode(text::trim_unicode_space(s)); }

// A whole number or a decimal with a point, and nothing else.
std::optional<double> plain_number(std::string_view s) {
    // The character check below is stricter than `strtod`, which would also take a sign, an
    // exponent, "inf" or "nan", or stop quietly at the first stray character.
    if (s.empty() || s.size() > 32) return std::nullopt;
    bool point = false, digit = false;
    for (char c : s) {
        if (c == '.' && !point) point = true;
        else if (c >= '0' && c <= '9') digit = true;
        else return std::nullopt;
    }
    // A lone "." passes the loop, so at least one digit is asked for; "5." and ".5" both pass.
    if (!digit) return std::nullopt;
    return std::strtod(std::string(s).c_str(), nullptr);
}

// A share as the residuary clause writes it, as a weight on a scale of 100:
// "50%", "50", "1/3". None for anything else.
std::optional<double> share_weight(std::string_view text) {
    std::string s(text::trim_unicode_space(text));
    // Inner spaces go too, so "50 %" and "1 / 3" read like "50%" and "1/3".
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    if (!s.empty() && s.back() == '%') return plain_number(std::string_view(s).substr(0, s.size() - 1));
    // "1/3" gives 33.33 on the scale of 100. "1/2/3" is refused, because the part after the first
    // slash is no plain number, and a bottom of 0 is refused before the division.
    if (const auto slash = s.find('/'); slash != std::string::npos) {
        const auto top = plain_number(std::string_view(s).substr(0, slash));
        const auto bottom = plain_number(std::string_view(s).substr(slash + 1));
        if (!top || !bottom || *bottom <= 0) return std::nullopt;
        return *top / *bottom * 100.0;
    }
    return plain_number(s);
}

// A share written as nothing, or as equal: the beneficiaries share alike.
bool equal_share(std::string_view text) {
    const std::string s = folded(text);
    return s.empty() || s == "equal" || s == "equally" || s == "equal share" || s == "equal shares";
}

// The estimate below leaves out a spouse or civil partner before it calls this, so that case is
// here only to complete the switch.
Group core_group(TaxGroup g) {
    switch (g) {
        case TaxGroup::group_a: return Group::a;
        case TaxGroup::group_b: return Group::b;
        case TaxGroup::spouse_or_civil_partner:
        case TaxGroup::group_c: break;
    }
    return Group::c;
}

// "A", "A and B", "A, B and C".
std::string names_in_words(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

// How a residuary beneficiary stands for the tax: as stated, else the
// testator's spouse or civil partner by name, else not stated.
std::optional<TaxGroup> stated_group(const drafting::StoredPayload& d, std::size_t i, const std::string& name) {
    // `tax_groups` runs parallel to `primary_beneficiaries` and may be shorter or hold gaps. A
    // stated group wins even when the name is also the spouse's.
    if (i < d.residuary.tax_groups.size() && d.residuary.tax_groups[i]) return d.residuary.tax_groups[i];
    const bool partnered = d.marital_status == drafting::MaritalStatus::married ||
                           d.marital_status == drafting::MaritalStatus::civil_partnership;
    if (partnered && d.testator.spouse_name && !folded(*d.testator.spouse_name).empty() &&
        folded(*d.testator.spouse_name) == folded(name))
        return TaxGroup::spouse_or_civil_partner;
    return std::nullopt;
}

}  // namespace

// Amounts that are absent or not finite are skipped, in the assets and in the gifts alike: a
// single NaN would otherwise spread through every sum built on it.
drafting::CatEstimate estimate_from_draft(const drafting::StoredPayload& d, std::chrono::year_month_day date) {
    double estate = 0;
    for (const auto& a : d.assets)
        if (a.estimated_value && std::isfinite(*a.estimated_value)) estate += *a.estimated_value;

    // The testator's lifetime gifts by recipient, as they count against a threshold.
    std::map<std::string, std::vector<EarlierGift>> gifts_to;
    std::map<std::string, std::string> recipient_name;
    for (const auto& g : d.lifetime_gifts) {
        if (!g.amount || !std::isfinite(*g.amount)) continue;
        // Stays empty when the date is missing or does not parse; the gift is then counted as
        // undated, in a year of its own with the exemption in force on `date`.
        std::optional<std::chrono::year_month_day> day;
        if (g.gift_date)
            if (auto parsed = dates::parse_iso_date(*g.gift_date)) day = std::chrono::year_month_day{*parsed};
        const std::string key = folded(g.recipient_name);
        // The testator is the donor of all these gifts, so the donor is left blank: the dated
        // gifts to one recipient in one calendar year then share a single exemption.
        gifts_to[key].push_back(EarlierGift{"", day, *g.amount, g.uses_small_gift_exemption});
        // `emplace` leaves an existing entry alone, so the notes show the first spelling met of a
        // recipient written in several ways.
        recipient_name.emplace(key, std::string(text::trim_unicode_space(g.recipient_name)));
    }
    double taxable_gifts = 0, exemption = 0;
    std::map<std::string, double> prior;
    for (const auto& [key, list] : gifts_to) {
        const EarlierGiftsCounted counted = count_earlier_gifts(list, date);
        prior[key] = counted.counted;
        taxable_gifts += counted.counted;
        exemption += counted.exemption;
    }

    // The residuary beneficiaries named, with their shares as weights.
    struct Taker {
        // The position in `primary_beneficiaries`, not in `takers`: blank names are dropped, yet
        // `shares` and `tax_groups` still go by the original position. With "A", "" and "C", C is
        // the second taker but keeps index 2.
        std::size_t index;
        std::string name;
        double weight = 0;
    };
    std::vector<Taker> takers;
    const auto& r = d.residuary;
    for (std::size_t i = 0; i < r.primary_beneficiaries.size(); ++i)
        if (!text::is_blank_text(r.primary_beneficiaries[i]))
            takers.push_back({i, std::string(text::trim_unicode_space(r.primary_beneficiaries[i]))});
    // Equal division applies only if no taker has a share of another kind; a share missing from
    // the end of the list counts as equal. With "50%" and a blank, this is false, and the blank
    // one is then reported as unread.
    const bool alike = std::all_of(takers.begin(), takers.end(), [&](const Taker& t) {
        return t.index >= r.shares.size() || equal_share(r.shares[t.index]);
    });
    std::vector<std::string> unread, unstated;
    double weights = 0;
    for (auto& t : takers) {
        if (alike) {
            t.weight = 1;
        } else if (auto w = t.index < r.shares.size() ? share_weight(r.shares[t.index]) : std::nullopt) {
            t.weight = std::max(0.0, *w);
        } else {
            // The weight stays 0, so the beneficiary is still listed, with a share value of 0, and
            // named in the notes.
            unread.push_back(t.name);
        }
        weights += t.weight;
    }

    // A date the table holds no threshold for gets no figure rather than a guess.
    const bool dated = group_threshold(Group::a, date).has_value();
    drafting::CatEstimate e;
    double liability = 0;
    std::map<std::string, bool> aggregated;
    for (const auto& t : takers) {
        drafting::CatEstimateShare share;
        share.beneficiary_name = t.name;
        share.tax_group = stated_group(d, t.index, t.name);
        // Weights are relative and need not add up to 100: "50%" and "1/4" on an estate of 300,000
        // give 50/75 and 25/75 of it, 200,000 and 100,000. With no weight at all the value is 0
        // and nothing is divided by zero.
        share.share_value = weights > 0 ? estate * t.weight / weights : 0.0;
        const std::string key = folded(t.name);
        share.prior_gifts = prior.contains(key) ? prior[key] : 0.0;
        // Remembered for the notes: recipients of gifts who are not marked here take no residue
        // and are named separately.
        aggregated[key] = true;
        if (!share.tax_group) unstated.push_back(t.name);
        // An unstated group compares unequal to the spouse's, so it is taxed, as Group C. A spouse
        // or civil partner, or any taker on a date without thresholds, skips the calculation and
        // adds no tax.
        if (share.tax_group != TaxGroup::spouse_or_civil_partner && dated) {
            const GroupTax tax = tax_under_group(core_group(share.tax_group.value_or(TaxGroup::group_c)),
                                                 share.share_value, share.prior_gifts, date);
            share.threshold = tax.threshold;
            share.cat_due = money::round_to_cents(tax.cat_due);
        }
        // Adds the shares' rounded figures, so the total agrees with the lines listed; the
        // rounding at the end only clears floating-point residue.
        liability += share.cat_due;
        e.beneficiary_estimates.push_back(std::move(share));
    }

    std::string notes(kEstimatedNote);
    if (!dated) notes += " The date is before the first day whose group thresholds are held: no tax is estimated.";
    if (takers.empty()) notes += " No residuary beneficiary is named, so no one's tax is estimated.";
    if (!d.specific_gifts.empty())
        notes += " Specific gifts carry no value in the draft, so the whole estate is taken as residue.";
    if (!unread.empty())
        notes += std::string(unread.size() == 1 ? " The share of " : " The shares of ") + names_in_words(unread) +
                 (unread.size() == 1 ? " is" : " are") +
                 " not given as a percentage or a fraction, so left out: enter each as, say, \"50%\".";
    if (!unstated.empty())
        notes += " The relationship to the testator of " + names_in_words(unstated) +
                 " is not stated: measured as Group C, the lowest threshold, until it is.";
    std::vector<std::string> others;
    // Gifts whose recipient is blank have an empty key: they stay in the taxable gifts total, but
    // there is no name to show here.
    for (const auto& [key, name] : recipient_name)
        if (!aggregated.contains(key) && !key.empty()) others.push_back(name);
    if (!others.empty())
        notes += " Lifetime gifts to " + names_in_words(others) + (others.size() == 1 ? ", who takes" : ", who take") +
                 " no share of the residue, are aggregated with no share here: any tax on them fell due when each "
                 "was taken.";

    e.estimated_estate_value = estate;
    e.estimated_taxable_gifts = taxable_gifts;
    e.estimated_cat_liability = money::round_to_cents(liability);
    e.small_gift_exemption_used = exemption;
    e.source = std::string(kEstimatedSource);
    e.notes = std::move(notes);
    return e;
}

drafting::CatEstimate estimate_cat_liability(const drafting::StoredPayload& draft,
                                             const std::optional<CalculatedFigures>& calculated,
                                             std::chrono::year_month_day date) {
    // Calculated figures replace the estimate completely: `date` is not used, nothing is rounded
    // again and no lines for single beneficiaries are added.
    if (!calculated) return estimate_from_draft(draft, date);
    drafting::CatEstimate e;
    e.estimated_estate_value = calculated->gross_estate;
    e.estimated_taxable_gifts = 0;
    e.estimated_cat_liability = calculated->total_cat;
    e.small_gift_exemption_used = 0;
    e.source = std::string(kImportedSource);
    e.notes = std::string(kImportedNote);
    return e;
}

std::optional<CalculatedFigures> calculated_figures(std::string_view document_json) {
    // With exceptions turned off, malformed JSON comes back as a discarded value, which is
    // answered as no figures, like a document without the expected fields.
    const auto doc = nlohmann::json::parse(document_json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto calc = doc.find("calculation");
    if (calc == doc.end() || !calc->is_object()) return std::nullopt;
    const auto gross = calc->find("gross_estate");
    const auto total = calc->find("total_cat");
    // Integers and decimals both pass, but a number in quotes does not. Both figures must be
    // there, as one alone gives none, and the type check keeps `get<double>` from throwing.
    if (gross == calc->end() || total == calc->end() || !gross->is_number() || !total->is_number()) return std::nullopt;
    CalculatedFigures f{gross->get<double>(), total->get<double>()};
    if (!std::isfinite(f.gross_estate) || !std::isfinite(f.total_cat)) return std::nullopt;
    return f;
}

std::optional<CalculatedFigures> stored_calculated_figures(db::Connection& c, std::string_view matter_id,
                                                           std::string_view tool_id) {
    // A failed read and a missing record both give none, so a caller cannot tell them apart;
    // passed on to `estimate_cat_liability`, either one leads to the estimate from the draft.
    auto record = repo::load_tool_data(c, matter_id, tool_id);
    if (!record.ok() || !record.value()) return std::nullopt;
    return calculated_figures(record.value()->data_json);
}

}  // namespace tb::cat
