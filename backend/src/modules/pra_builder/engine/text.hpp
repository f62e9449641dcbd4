#pragma once
// The builder's texts made from its records: labels, the display lines its
// letters and forms print, the cover letter filled from a template, the
// folio number check, the county found in an address and file-name stems.
// Pure functions; none touches the database.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/pra_builder/records/detail.hpp"
#include "modules/pra_builder/records/firm.hpp"
#include "modules/pra_builder/records/templates.hpp"

namespace tb::pra {

// The em dash between spaces that separates the parts of a display line.
inline constexpr std::string_view kSep = " \xE2\x80\x94 ";
inline constexpr std::string_view kEmDash = "\xE2\x80\x94";

std::string_view form_type_text(FormType t);                 // "lr_form_17"
std::optional<FormType> form_type_from_name(std::string_view text);
std::string_view form_type_label(FormType t);                // "LR Form 17"
// The form's own heading, printed under its label on the PDF and the Word form.
std::string_view form_type_title(FormType t);                // "Application for First Registration"
std::string_view lr17_category_text(Lr17Category c);         // "sub_charge"
std::optional<Lr17Category> lr17_category_from_name(std::string_view text);
std::string_view lr17_category_label(const std::optional<Lr17Category>& c);  // "Transfer" when absent
std::string_view matter_status_text(MatterStatus s);
std::string_view tenure_text(Tenure t);
std::string_view sync_status_text(SyncStatus s);

std::string folio_short_line(const Folio& f);                // "DN12345F (Dublin)"
std::string folio_line(const Folio& f);                      // plus " — description"
// A property's folios as short lines joined by ", "; "—" without folios.
std::string folio_list(const PropertyWithFolios& p);
std::vector<std::string> folio_lines(const std::vector<PropertyWithFolios>& properties);
std::vector<std::string> property_address_lines(const std::vector<PropertyWithFolios>& properties);
std::vector<std::string> application_lines(const std::vector<ApplicationWithParties>& applications);
std::vector<std::string> checklist_lines(const std::vector<ChecklistItem>& items);

// The template's content with its "{{key}}" placeholders filled, in the fixed
// order (a value holding a later placeholder is filled too). `today` is the
// date text ("%d %B %Y"); empty takes today's UTC date.
std::string render_pra_letter(const CustomTemplate& tpl, const MatterDetail& d, const PraFirmSettings& firm,
                              std::string_view today = {});

// Whether a folio number passes: blank, or (trimmed, upper-cased) two
// letters, one to six digits and at most one more letter.
bool folio_number_valid(std::string_view folio_number);
inline constexpr const char* kFolioFormatMessage = "Invalid folio format. Expected format: XX123456 (e.g. DN12345F)";

// The Irish county an address names as a whole word, the longest name first
// (so "Westmeath" is never taken for "Meath"); empty when none is named.
std::string county_from_address(std::string_view address);

// The sample transfer's consideration from the matter's purchase price in
// euro: "€" and the whole euro, no grouping ("€485000").
std::string consideration_from_price(double price);
// The hub's purchase price as the record keeps it: "€" and the price in plain
// decimals, no exponent and no fraction for a whole number ("€350000",
// "€350000.5").
std::string hub_consideration(double price);
// Whether the application is one that carries a consideration (a Form 17
// transfer); a charge's has no price in it.
bool carries_consideration(const Application& app);
// The applications that carry a consideration and have none written (a
// Form 17 transfer) take the matter's purchase price, when it has one, in
// the form the builder stores it once opened (`hub_consideration`), so a
// form prints the same figure before and after: "€350000.5", never a
// rounded "€350000".
void fill_considerations_from_price(MatterDetail& d, const std::optional<double>& purchase_price);

// Letters and digits of any script and "-" stay; every other character becomes "_".
std::string sanitize_file_stem(std::string_view text);

}  // namespace tb::pra
