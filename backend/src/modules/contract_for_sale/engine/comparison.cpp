/*
 * Makes a vendor's version out of the firm's contract and lists the fields in which two versions
 * differ. The first step changes a copy, so the firm's payload stays as it was; the second takes
 * two payloads from whatever source and only reads them. Each compared field adds a row only when
 * its two sides differ, and the order of the checks is the order of the rows.
 */
#include "modules/contract_for_sale/engine/comparison.hpp"

#include <cmath>

#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "base/iso_date.hpp"
#include "base/text_replace.hpp"

namespace tb::cfs {

namespace {

// Two weeks before a date, read and written as every tool reads and writes
// one, so a date the contract shows as such is always moved; a text that does
// not read as a date, or whose fortnight earlier leaves the calendar, stays.
std::string fortnight_earlier(const std::string& date) {
    const auto day = dates::parse_iso_date(date);
    if (!day) return date;
    // The 20th of a month becomes the 6th; the 10th falls back into the month before.
    const auto earlier = dates::add_days(*day, -14);
    return earlier ? dates::format_iso_date(*earlier) : date;
}

// An absent text and a blank one both come to the empty string, so they count as equal. Spaces
// around a text make no difference either, and the row shows the trimmed texts.
void add_text_diff(std::vector<CfsDiffRow>& rows, const char* key, const char* label, const char* section,
                   const std::optional<std::string>& vendor, const std::optional<std::string>& firm) {
    const std::string v(vendor ? trim(*vendor) : std::string_view());
    const std::string f(firm ? trim(*firm) : std::string_view());
    if (v != f) rows.push_back({key, label, section, v, f});
}

void add_money_diff(std::vector<CfsDiffRow>& rows, const char* key, const char* label,
                    const std::optional<double>& vendor, const std::optional<double>& firm,
                    const std::string& currency) {
    // Compares the amounts themselves, not their printed form. Two absent amounts are equal; when
    // one side alone is absent, its column reads "To be agreed".
    if (vendor == firm) return;
    rows.push_back({key, label, "transaction", format_contract_money(vendor, currency),
                    format_contract_money(firm, currency)});
}

}  // namespace

MatterPayload derive_vendor_version(const MatterPayload& firm) {
    MatterPayload v = firm;
    auto& t = v.transaction;
    if (t.proposed_completion_date) t.proposed_completion_date = fortnight_earlier(*t.proposed_completion_date);
    if (t.purchase_price) {
        // A price of 485,000 gives a deposit of 24,250 and a balance of 460,750. Without a price
        // the firm's deposit and balance stay as they are.
        const double deposit = std::round(0.05 * *t.purchase_price);  // halves away from zero
        t.deposit.amount = deposit;
        t.balance_due = *t.purchase_price - deposit;
    }
    // pop_back on an empty vector is undefined, hence the test.
    if (!v.special_conditions.selected.empty()) v.special_conditions.selected.pop_back();
    auto& fixtures = v.property.fixtures_fittings;
    if (fixtures.find("garage") != std::string::npos) {
        // The longer phrase has to go first: the other way round, "garage and driveway" would turn
        // into "shed and driveway" and this replacement would find nothing.
        text::replace_all(fixtures, "garage and driveway", "driveway");
        text::replace_all(fixtures, "garage", "shed");
    } else if (!is_blank(fixtures)) {
        // Replaces the whole text when it does not mention "garage" in lower case. A blank text
        // stays blank, so both versions then compare as the standard sentence and give no row.
        fixtures = "Standard fixtures and fittings included; garden shed excluded.";
    }
    return v;
}

std::vector<CfsDiffRow> compare_versions(const MatterPayload& vendor, const MatterPayload& firm) {
    std::vector<CfsDiffRow> rows;
    const auto& vt = vendor.transaction;
    const auto& ft = firm.transaction;
    add_text_diff(rows, "completion_date", "Completion date", "transaction", vt.proposed_completion_date,
                  ft.proposed_completion_date);
    add_money_diff(rows, "deposit", "Deposit", vt.deposit.amount, ft.deposit.amount, ft.currency);
    add_money_diff(rows, "balance_due", "Balance due", vt.balance_due, ft.balance_due, ft.currency);
    add_text_diff(rows, "fixtures_fittings", "Fixtures and fittings", "property",
                  fixtures_or_default(vendor.property.fixtures_fittings),
                  fixtures_or_default(firm.property.fixtures_fittings));
    // Compared as printed lines in order, so ids and sort numbers play no part, but the same
    // conditions in another order do give a row. The whole list makes one row: "A | B | C" beside
    // "A | B".
    const auto vendor_lines = condition_lines(vendor.special_conditions.selected);
    const auto firm_lines = condition_lines(firm.special_conditions.selected);
    if (vendor_lines != firm_lines) {
        auto shown = [](const std::vector<std::string>& lines) {
            return lines.empty() ? std::string("None") : join(lines, " | ");
        };
        rows.push_back({"special_conditions", "Special conditions", "conditions", shown(vendor_lines), shown(firm_lines)});
    }
    add_text_diff(rows, "special_conditions_free_text", "Additional special conditions", "conditions",
                  vendor.special_conditions.free_text, firm.special_conditions.free_text);
    return rows;
}

}  // namespace tb::cfs
