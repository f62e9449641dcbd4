#pragma once
// The merge-field context of a matter: firm, branding, dates, signature, the
// matter's own fields and what the other tools publish for it (the contract,
// the requisitions, the closing statement, the undertakings, the deadlines,
// the stamp duty and the searches: services/published/context.hpp). Letters,
// official forms, firm templates and declarations fill their placeholders
// from it, so its keys and formats are one set.
//
// Each reader answers none when its subject cannot be read (or, where it says
// so, when no tool publishes it), and the context then leaves out only that
// subject's keys.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/placeholder_mapping.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/summary_lists.hpp"

namespace tb::letters_context {

using FieldValues = std::map<std::string, std::string>;  // field key -> value

// ---- cross-tool readers ------------------------------------------------------

// The contract's facts; none when no contract is published for the matter.
struct ContractFields {
    std::vector<std::string> seller_names;
    std::vector<std::string> buyer_names;
    std::string property_address;  // empty when the contract has none
    std::optional<double> purchase_price;
    std::optional<double> deposit;
    std::optional<double> balance_due;
};
std::optional<ContractFields> read_contract(db::Connection& c, const std::string& matter_id);

// The requisitions checklist, in its order, as the tool loads it for the
// merge fields (no stored document: the new document's list, all pending and
// marked not stored; a document that cannot be read, or no such matter: none).
// Both readers give only the items the checklist shows.
std::optional<std::vector<docgen::RequisitionItem>> read_requisition_items(db::Connection& c,
                                                                         const std::string& matter_id);
// Only what a stored document holds (no document: an empty list; one that
// cannot be read: none): the letter suggestions look for requisitions the
// matter actually has in hand.
std::optional<std::vector<docgen::RequisitionItem>> read_stored_requisition_items(db::Connection& c,
                                                                                const std::string& matter_id);

// The closing statement's figures (no document: no figures).
struct ClosingFigures {
    std::optional<double> statement_balance_due;  // only when a statement was calculated
    double deposit_paid = 0;
    std::optional<std::string> first_mortgage_lender;
    std::optional<double> first_redemption_figure;
};
std::optional<ClosingFigures> read_closing_figures(db::Connection& c, const std::string& matter_id);

// The live undertakings and deadlines, in their registers' order; none when
// nobody publishes them or they cannot be read.
std::optional<std::vector<docgen::UndertakingItem>> read_undertakings(db::Connection& c, const std::string& matter_id);
std::optional<std::vector<docgen::DeadlineItem>> read_deadlines(db::Connection& c, const std::string& matter_id);

// The total duty of the first primary scenario; none inside when that
// scenario has no result or there is no primary scenario.
std::optional<std::optional<double>> read_stamp_duty_total(db::Connection& c, const std::string& matter_id);

// The searches in stored order (`name` holds the search's title); an empty
// list without a document, none when it cannot be read.
std::optional<std::vector<docgen::SearchItem>> read_searches(db::Connection& c, const std::string& matter_id);

// ---- the context --------------------------------------------------------------

// "EUR 350000.00": two decimals, no grouping.
std::string money_text(double euros);

// The firm's details every document context holds: `firm_name`, the
// address parts, `phone`, `email`, and the branding's `letterhead_footer`.
void firm_fields(FieldValues& v, const settings::AppSettings& s, const settings::BrandingSettings& b);
// Those, the document day (`docgen::document_day`) as `date` ("05 March
// 2026") and `date_short` ("2026-03-05"), and `signature`, the signing line
// over the firm's name.
void firm_and_day_fields(FieldValues& v, const settings::AppSettings& s, const settings::BrandingSettings& b);
// The matter's key dates as the merge fields carry them, as stored (a firm
// whose template wants them in words says so in its own text):
// `completion_date` ("TBC" when not set) and `contract_date` (empty when not
// set).
void key_date_fields(FieldValues& v, const matter::KeyDates& d);
// Writes `key` only when `value` holds something, replacing an earlier value:
// an empty text (or no value) leaves the key as it was, a blank is a value.
void insert_field_if_present(FieldValues& v, const std::string& key, const std::string& value);
void insert_field_if_present(FieldValues& v, const std::string& key, const std::optional<std::string>& value);

// Builds the context; never fails (an unreadable source leaves out its keys).
// A later source replaces an earlier value of the same key.
FieldValues lng_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                               const settings::BrandingSettings& b);

// ---- placeholders --------------------------------------------------------------

// The letters vocabulary: a normalised placeholder name and the merge field it
// stands for ("vendor" -> seller_names). Its words name other tools' fields,
// so the letters tool tells it at start-up; none told: no aliases.
using PlaceholderAliases = std::map<std::string, std::string, std::less<>>;
void set_placeholder_aliases(PlaceholderAliases table);

// The merge field a normalised placeholder name stands for, if any.
std::optional<std::string> placeholder_field_alias(std::string_view name);

// The letters tokeniser: the four notations, each mapped through the alias
// table (confidence 90 when mapped, 40 otherwise).
std::vector<docgen::DetectedPlaceholder> letter_placeholders(std::string_view text);
// The same as the records the template library stores.
std::vector<matter::DetectedPlaceholder> letter_placeholder_records(std::string_view text);

// The token table that fills an uploaded Word template: every placeholder-map
// entry (its field's non-empty value, else its fallback), then "{{key}}" and
// "{key}" for every context key, which win over the map.
docgen::TokenMap apply_field_overrides(const docgen::PlaceholderMap& placeholder_map, const FieldValues& context);

// Merges a letter text: placeholders take their values through the map and
// the context; a token that finds none is removed and listed as unresolved,
// except square-bracketed text that names no field and is not in the map
// ("[2024] IEHC 1", "[sic]"), which is the letter's own wording and stays.
// What has nothing to say is left out (`docgen::drop_empty_text`: a
// sentence whose every field is empty, an empty part with its separator; a
// salutation to nobody named reads "Dear Sir or Madam,"); its fields are
// still listed.
struct MergedText {
    std::string text;
    std::vector<std::string> unresolved;
};
MergedText merge_letter_text(std::string_view text, const FieldValues& context,
                             const docgen::PlaceholderMap& placeholder_map);
// The same rules in a firm's Word letter: each of its texts they change, as
// a token whose value is the changed text filled from `fill`.
docgen::TokenMap empty_letter_texts(std::string_view docx, const FieldValues& context,
                                    const docgen::PlaceholderMap& placeholder_map, const docgen::TokenMap& fill);

}  // namespace tb::letters_context
