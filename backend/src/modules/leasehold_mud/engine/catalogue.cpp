/*
 * Composes the tool's built-in template texts and answers questions about them: which placeholder
 * names are known, which fields can be offered, and whether a stored template still matches its
 * built-in text. Layout helpers wrap each passage in a letter, schedule, deed or form, and the
 * finished list is built once, on first use, and then shared. New template rows copy their text
 * from that list, and the customisation rule later compares a row's body with the same list, byte
 * for byte. Any change to a helper's wording therefore changes how rows holding the earlier text
 * are classed. Placeholders are only written here, never filled.
 */
#include "modules/leasehold_mud/engine/catalogue.hpp"

#include <algorithm>
#include <map>

#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "services/tool_templates/template_library.hpp"

namespace tb::leasehold {

namespace {

// An element of this in a list of lines gives an empty line in the body. It and the matter type
// lists below are namespace-scope objects, so the catalogue must not be asked for from another
// source file's static initialiser, which may run before they are constructed.
const std::string kBlank;

// The newline goes before each line except the first, so the result has no trailing newline and an
// empty list gives empty text. An element may itself hold several lines, which is how a joined
// passage is nested inside a layout.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

// Wraps a passage as a letter. The frame writes its placeholders in single braces and the passages
// write theirs in double braces; both stay in the text as they are until a document is rendered.
// Every template built with this helper shares the frame, so one changed word here alters all of
// their bodies, and rows that hold the former text then count as customised.
std::string letter(const std::string& heading, const std::string& passage) {
    return join_lines({heading, kBlank, "Re: {property_address}", "Unit: {unit_number}",
                       "Development: {development_name}", "Folio: {folio_number}",
                       "Matter ref: {matter_reference}", "Our ref: {matter_reference}", kBlank, "Dear Sirs,", kBlank,
                       passage, kBlank, "Yours faithfully,", kBlank, "{signature_block}", "{firm_name}",
                       "{address_line1}", "{city}, {county}", "{phone} | {email}"});
}

// Both the current apportionment schedule and its superseded text pass through this frame.
// Rewording it would change the superseded text too, which would then no longer equal the body
// that an untouched older row holds.
std::string schedule(const std::string& heading, const std::string& passage) {
    return join_lines({heading, kBlank, "Matter: {matter_reference}", "Property: {property_address}",
                       "Unit: {unit_number}", "Folio: {folio_number}", "Completion date: {completion_date}", kBlank,
                       passage, kBlank, "Prepared by {firm_name} on {date}."});
}

// The recitals and the operative clauses arrive as ready-joined text with their letters and
// numbers typed in, so inserting a clause means renumbering the rest by hand. The parties and
// signature blocks are fixed: each deed built here names the Assignor, the Assignee and the
// Management Company.
std::string deed(const std::string& heading, const std::string& recitals, const std::string& operative) {
    return join_lines({heading,
                       kBlank,
                       "THIS DEED is made the {date}",
                       kBlank,
                       "BETWEEN:",
                       "(1) {assignor_name} of {assignor_address} (\"the Assignor\");",
                       "(2) {assignee_name} of {assignee_address} (\"the Assignee\");",
                       "(3) {management_company} of {management_company_address} (\"the Management Company\").",
                       kBlank,
                       "RECITALS:",
                       recitals,
                       kBlank,
                       "NOW THIS DEED WITNESSETH as follows:",
                       operative,
                       kBlank,
                       "IN WITNESS whereof the parties hereto have executed this Deed the day and year first above "
                       "written.",
                       kBlank,
                       "SIGNED by the Assignor:",
                       kBlank,
                       std::string(25, '_'),
                       "{assignor_name}",
                       kBlank,
                       "SIGNED by the Assignee:",
                       kBlank,
                       std::string(25, '_'),
                       "{assignee_name}",
                       kBlank,
                       "SIGNED for and on behalf of the Management Company:",
                       "{authorised_signatory}",
                       "Director / Secretary"});
}

// Wraps a passage as a form addressed to the management company. The dash is spelt as its UTF-8
// bytes in hex escapes. A hex escape takes in every hex digit that follows it, so the space after
// the last escape also keeps the next word apart from it; the same holds for the dashes and
// bullets in the texts below.
std::string form(const std::string& heading, const std::string& passage) {
    return join_lines({heading, kBlank, "To: {management_company}",
                       "Re: {development_name} \xE2\x80\x94 Unit {unit_number}", "Folio: {folio_number}",
                       "Purchaser: {buyer_names}", "Vendor: {seller_names}", "Completion date: {completion_date}",
                       kBlank, passage, kBlank, "Signed: " + std::string(25, '_'), "Name: {client_name}",
                       "Date: {date}"});
}

// One row of the apportionment table: each cell one space, its text padded
// to the cell's width, one space.
std::string cell(const std::string& s, std::size_t width) {
    // The padding loop runs to width + 1 because the leading space is already counted, so a cell
    // is width + 2 bytes long: "ab" at width 4 gives one space, "ab", then three spaces. Longer
    // text is not cut. Lengths are bytes, which equal characters for the plain ASCII placeholders
    // passed here.
    std::string out = " " + s;
    while (out.size() < width + 1) out += ' ';
    return out + " ";
}

// The outgoings a closing apportions. The matter's apportionment fills the
// first three; the sinking fund's cells have no merge value and come out
// blank and listed for review, so the solicitor fills them where the
// development's agent apportions the contribution. `with_sinking_fund` false
// gives the table as first shipped, which an untouched seeded row may hold.
std::string apportionment_table(bool with_sinking_fund) {
    struct Row {
        const char *item, *annual, *vendor, *purchaser;
    };
    // Rows in this first list appear in both forms of the table. A new outgoing belongs behind a
    // condition, as the sinking fund is, or the superseded text would gain it as well and stop
    // matching what older rows hold.
    std::vector<Row> rows = {
        {"Service charge", "{{service_charge_annual}}", "{{service_charge_vendor}}", "{{service_charge_purchaser}}"},
        {"Building insurance", "{{insurance_annual}}", "{{insurance_vendor}}", "{{insurance_purchaser}}"},
        {"Management company fee", "{{management_fee_annual}}", "{{management_fee_vendor}}",
         "{{management_fee_purchaser}}"},
    };
    // The contribution's placeholders are shorter than the widest in each column (23, 23 and 26
    // characters against 25, 25 and 28), so adding this row leaves the spacing of the other three
    // unchanged.
    if (with_sinking_fund)
        rows.push_back({"Sinking fund contribution", "{{sinking_fund_annual}}", "{{sinking_fund_vendor}}",
                        "{{sinking_fund_purchaser}}"});
    // Column widths are taken from the placeholder texts, not from the values merged in later. The
    // service charge and management fee rows set them: 25, 25 and 28 characters.
    std::size_t w_annual = 0, w_vendor = 0, w_purchaser = 0;
    for (const auto& r : rows) {
        w_annual = std::max(w_annual, std::string(r.annual).size());
        w_vendor = std::max(w_vendor, std::string(r.vendor).size());
        w_purchaser = std::max(w_purchaser, std::string(r.purchaser).size());
    }
    // Unlike cell(), the width here is the whole cell with its leading space included, and no
    // closing space is added: "Charge item" becomes 12 characters with its space and is filled up
    // to 26.
    auto header_cell = [](const char* s, std::size_t width) {
        std::string out = std::string(" ") + s;
        while (out.size() < width) out += ' ';
        return out;
    };
    std::vector<std::string> lines;
    lines.push_back("|" + header_cell("Charge item", 26) + "|" + header_cell("Annual amount", 20) + "|" +
                    header_cell("Vendor share", 20) + "|" + header_cell("Purchaser share", 20) + "|");
    // The dash runs repeat the header's fixed widths of 26, 20, 20 and 20 and must change together
    // with them. The value cells below are 27, 27 and 30 wide, so cells are told apart by the bars
    // and not by their position in the line.
    lines.push_back("|" + std::string(26, '-') + "|" + std::string(20, '-') + "|" + std::string(20, '-') + "|" +
                    std::string(20, '-') + "|");
    for (const auto& r : rows) {
        // The item name is padded to 26 without the leading space that the other cells get. The
        // longest, "Sinking fund contribution", has 25 characters and still fits; a name longer
        // than 26 would push its bars to the right. Such spacing is part of the body, so altering
        // it counts as a change of text.
        std::string item = r.item;
        while (item.size() < 26) item += ' ';
        lines.push_back("|" + item + "|" + cell(r.annual, w_annual) + "|" + cell(r.vendor, w_vendor) + "|" +
                        cell(r.purchaser, w_purchaser) + "|");
    }
    return join_lines(lines);
}

// This list holds all three matter types, purchases included; the one below leaves out
// residential_sale. A template meant for the vendor's side as well takes this one.
const std::vector<std::string> kSales = {"residential_purchase", "residential_sale", "purchase_and_sale"};
const std::vector<std::string> kPurchases = {"residential_purchase", "purchase_and_sale"};

// One function gives both the current text (true) and the superseded one (false), so the two
// differ by the sinking fund row alone. A further change of wording needs the former wording kept
// apart as well, since an edit here moves both texts at once.
std::string apportionment_schedule_body(bool with_sinking_fund) {
    return schedule("APPORTIONMENT SCHEDULE \xE2\x80\x94 SERVICE CHARGE, INSURANCE & MANAGEMENT FEES",
                    join_lines({"Year end: {{service_charge_year_end}}", "Completion date: {{completion_date}}",
                                "Days in period: {{apportionment_days}}",
                                "Vendor days: {{vendor_days}} | Purchaser days: {{purchaser_days}}", kBlank,
                                apportionment_table(with_sinking_fund), kBlank,
                                "Net adjustment due on completion: {{net_apportionment}}",
                                "Payable by: {{apportionment_payable_by}}", kBlank,
                                "Notes: {{apportionment_notes}}"}));
}

// Each entry gives, by position, its key, title, category, document kind, matter types and body.
// Keys must stay unique, because the lookup by key returns the first match and would hide a later
// entry. Keys also tie stored rows to their entry: a renamed key leaves its rows without one, and
// the customisation rule then judges them by their system mark instead of their text.
std::vector<LmudBuiltinTemplate> build_catalogue() {
    using C = LmudTemplateCategory;
    using K = LmudDocKind;
    std::vector<LmudBuiltinTemplate> out;
    // Placeholder names are looked up whole. {{service_charge_year}} is another name for
    // service_charge_year_end, so the budget clause refers to the year end, while
    // {{special_conditions_body}} has no entry in known_fields although the shorter
    // special_conditions does.
    out.push_back(
        {"contract_special_conditions", "Contract special conditions \xE2\x80\x94 leasehold / MUD",
         C::contract_special_conditions, K::letter, kSales,
         letter("SPECIAL CONDITIONS \xE2\x80\x94 LEASEHOLD / MULTI-UNIT DEVELOPMENT",
                join_lines({"We refer to the contract for sale of the above unit and advise as follows:",
                            "1. The property is sold subject to the head lease dated {{lease_date}} and to all "
                            "subsisting memoranda and articles of the Owners' Management Company (OMC).",
                            "2. The purchaser acknowledges receipt of the house rules, the service charge budget for "
                            "{{service_charge_year}}, the sinking fund statement and the certificate of insurance for "
                            "{{development_name}}.",
                            "3. Completion is subject to:",
                            "(a) a certificate of title or compliance certificate from {{management_company}};",
                            "(b) deed of assignment and deed of covenant in agreed form;",
                            "(c) share transfer in the OMC with registration of the purchaser as member;",
                            "(d) apportionment of service charges, insurance and management fees to the completion "
                            "date.",
                            "4. Ground rent (if any): {{ground_rent}} payable {{ground_rent_frequency}} to "
                            "{{lessor_name}}.",
                            "5. The vendor's solicitors will deliver up all keys, fobs and parking permits relating to "
                            "Unit {{unit_number}}.",
                            "6. {{special_conditions_body}}"}))});
    // Listed for purchases only, since the text speaks for the purchaser. The last numbered item,
    // {{requisitions_body}}, leaves room for requisitions particular to the matter; the names
    // requisitions and requisitions_body both lead to that field.
    out.push_back(
        {"requisitions_leasehold", "Requisitions on title \xE2\x80\x94 leasehold / MUD", C::requisitions_leasehold,
         K::letter, kPurchases,
         letter("REQUISITIONS ON TITLE \xE2\x80\x94 LEASEHOLD / MUD",
                join_lines({"We act for the purchaser and raise the following requisitions in respect of Unit "
                            "{{unit_number}}, {{property_address}}, Folio {{folio_number}}:",
                            "1. Confirm that the vendor holds a valid lease for an unexpired term of not less than "
                            "{{unexpired_term}} years.",
                            "2. Furnish a certified copy of the head lease, all supplemental deeds, the house rules and "
                            "regulations.",
                            "3. Confirm whether the management company or OMC is registered under the Multi-Unit "
                            "Developments Act 2011 and furnish its registration number.",
                            "4. Furnish the current service charge budget, audited accounts for the last three years, "
                            "the sinking fund balance and any arrears certificate.",
                            "5. Confirm whether management company consent to assignment is required and whether it "
                            "has been or will be obtained before completion.",
                            "6. Confirm the status of the building insurance, policy number "
                            "{{insurance_policy_number}}, premium {{insurance_premium}}, and whether the purchaser will "
                            "be noted on the policy from completion.",
                            "7. Confirm the apportionment of service charges, insurance and management fees to "
                            "{{completion_date}}.",
                            "8. Confirm that there are no outstanding enforcement notices, planning conditions or "
                            "structural defects affecting the development.",
                            "9. {{requisitions_body}}"}))});
    // The one entry with a superseded body. It must pass true here and false in
    // lmud_superseded_builtin_bodies; with the same value in both, the older text could no longer
    // be recognised.
    out.push_back(
        {"closing_mud_apportionment", "Closing apportionment schedule \xE2\x80\x94 MUD charges",
         C::closing_mud_apportionment, K::schedule, kPurchases,
         apportionment_schedule_body(true)});
    // Two joined passages go in, the lettered recitals first and the numbered clauses second. Both
    // are plain strings, so swapping them would compile and print the clauses under "RECITALS:".
    out.push_back(
        {"deed_of_assignment", "Deed of assignment \xE2\x80\x94 leasehold interest", C::deed_of_assignment, K::deed,
         kSales,
         deed("DEED OF ASSIGNMENT OF LEASEHOLD INTEREST",
              join_lines({"A. The Assignor is the registered owner of the leasehold interest in Unit {{unit_number}} "
                          "at {{property_address}}, Folio {{folio_number}}.",
                          "B. The Assignor has agreed to assign that interest to the Assignee for valuable "
                          "consideration.",
                          "C. The Management Company manages the multi-unit development known as "
                          "{{development_name}} and requires this deed as a condition of recognising the Assignee."}),
              join_lines({"1. The Assignor as beneficial owner hereby assigns to the Assignee all that leasehold "
                          "interest in Unit {{unit_number}} together with the appurtenant rights, parking space "
                          "{{parking_space}} and storage locker {{storage_unit}}.",
                          "2. The Assignee covenants with the Management Company to observe and perform the covenants "
                          "of the head lease and the house rules.",
                          "3. The Management Company consents to the assignment on the terms of the deed of covenant "
                          "dated {{date}}.",
                          "4. The Assignor warrants that there are no arrears of ground rent, service charge or other "
                          "outgoings save as disclosed in the certificate dated {{date}}."}))});
    // The blank elements inside the passage set the transfer particulars apart from the sentences
    // around them. {{share_count}} is a known name without a merge value, so it prints empty and
    // is listed as unresolved for someone to complete.
    out.push_back(
        {"share_transfer", "Share transfer \xE2\x80\x94 OMC membership", C::share_transfer, K::form, kPurchases,
         form("SHARE / MEMBERSHIP TRANSFER FORM",
              join_lines({"We enclose the share transfer documentation for {{owners_management_company}}.", kBlank,
                          "Transferor (Vendor): {{seller_names}}", "Transferee (Purchaser): {{buyer_names}}",
                          "Number of shares / membership units: {{share_count}}", "Consideration: {{purchase_price}}",
                          kBlank,
                          "The transferor hereby transfers all right, title and interest in the said membership or "
                          "shares to the transferee with effect from {{completion_date}}.",
                          kBlank,
                          "Please register the transferee as member and issue an updated membership "
                          "certificate."}))});
    // The template key ends in "certificate" while its category ends in "cert"; lookups go by the
    // key, so the two spellings are not interchangeable. The contribution and balance have no
    // merge values and are left for completion by hand.
    out.push_back(
        {"sinking_fund_certificate", "Sinking fund certificate request", C::sinking_fund_cert, K::form, kPurchases,
         form("SINKING FUND CERTIFICATE",
              join_lines({"Please issue a sinking fund certificate in respect of Unit {{unit_number}} confirming:",
                          "1. The current contribution rate: {{sinking_fund_contribution}}.",
                          "2. The balance standing to the credit of the unit or development fund: "
                          "{{sinking_fund_balance}}.",
                          "3. Any arrears or special levies outstanding: {{sinking_fund_arrears}}.",
                          "4. Whether any capital works programme affecting the unit has been approved.", kBlank,
                          "This certificate is required for completion of the sale/purchase on "
                          "{{completion_date}}."}))});
    // Two of the charge placeholders, {{service_charge_annual}} and {{service_charge_arrears}},
    // are in known_fields; {{service_charge_paid}} and {{service_charge_apportionment}} are not,
    // so the lookup returns nothing for them.
    out.push_back(
        {"service_charge_certificate", "Service charge certificate request", C::service_charge_cert, K::form,
         kPurchases,
         form("SERVICE CHARGE CERTIFICATE",
              join_lines({"Please issue a service charge certificate confirming:",
                          "1. The annual budget for the year ending {{service_charge_year_end}} "
                          "({{service_charge_annual}}).",
                          "2. The amount paid to date by the current owner: {{service_charge_paid}}.",
                          "3. Arrears, if any: {{service_charge_arrears}}.",
                          "4. The estimated apportionment to {{completion_date}} ({{service_charge_apportionment}}).",
                          "5. Whether any major works levy is outstanding.", kBlank,
                          "We request this certificate for completion purposes."}))});
    // Built on the same frame as the assignment, so the Assignor also appears among the parties
    // and signatures. Adapting deed() for this covenant alone would alter the assignment's body
    // too.
    out.push_back(
        {"deed_of_covenant", "Deed of covenant \xE2\x80\x94 purchaser to management company", C::deed_of_covenant,
         K::deed, kPurchases,
         deed("DEED OF COVENANT",
              join_lines({"A. The Assignee is acquiring Unit {{unit_number}} in {{development_name}}.",
                          "B. The Management Company requires a direct covenant from the Assignee as a condition of "
                          "consent to the assignment of the lease."}),
              join_lines({"1. The Assignee covenants to pay the service charge, sinking fund contributions, insurance "
                          "levies and all other outgoings demanded under the lease and the house rules.",
                          "2. The Assignee covenants to comply with the house rules, by-laws and regulations of the "
                          "development as amended from time to time.",
                          "3. The Assignee indemnifies the Management Company against all losses arising from any "
                          "breach of these covenants.",
                          "4. This covenant shall bind the Assignee and successors in title."}))});
    // The bullets are ordinary characters inside the text, not a list structure, and each ends its
    // own line through the join. The closing {{house_rules_notes}} stands on a line of its own
    // after a blank one, so a note reads as a separate paragraph.
    out.push_back(
        {"house_rules", "House rules acknowledgement letter", C::house_rules, K::letter, kPurchases,
         letter("ACKNOWLEDGEMENT OF HOUSE RULES & MANAGEMENT COMPANY REQUIREMENTS",
                join_lines({"We write in connection with the purchase of Unit {{unit_number}}, {{development_name}}.",
                            kBlank,
                            "The purchase is subject to the house rules and regulations of {{management_company}} / "
                            "{{owners_management_company}}, including:",
                            "\xE2\x80\xA2 noise and anti-social behaviour restrictions;",
                            "\xE2\x80\xA2 alterations, renovations and external appearance;",
                            "\xE2\x80\xA2 use of common areas, car parking and refuse facilities;",
                            "\xE2\x80\xA2 pet policy and short-term letting restrictions;",
                            "\xE2\x80\xA2 service charge collection and sinking fund procedures.", kBlank,
                            "Please acknowledge the house rules by proceeding to exchange and return the signed "
                            "acknowledgement to us before {{completion_date}}.",
                            kBlank, "{{house_rules_notes}}"}))});
    // The document kind and the layout are chosen separately: this entry is marked statutory_style
    // yet takes its text from letter(). Changing the kind therefore does not change the wording,
    // nor the other way round.
    out.push_back(
        {"mud_act_compliance", "MUD Act 2011 compliance checklist letter", C::mud_act_compliance, K::statutory_style,
         kPurchases,
         letter("MULTI-UNIT DEVELOPMENTS ACT 2011 \xE2\x80\x94 COMPLIANCE ENQUIRIES",
                join_lines({"We act for {{buyer_names}} in the purchase of Unit {{unit_number}} and ask you to confirm "
                            "compliance with the Multi-Unit Developments Act 2011 as follows:",
                            "1. Registration of the development with the Building Management Register.",
                            "2. A current building management plan.",
                            "3. The annual return for the current year.",
                            "4. A designated owners' management company separate from the developer.",
                            "5. Compliance of the service charge budgets and sinking fund provisions with the Act.",
                            "6. Any pending applications, disputes or enforcement actions under the Act.", kBlank,
                            "Please provide supporting documentation where available. This enquiry is raised without "
                            "prejudice to our client's full requisition rights.",
                            kBlank, "{{mud_act_notes}}"}))});
    // {{insurance_premium}} is the field that the shorter names insurance and building_insurance
    // also lead to. The insurer and the policy number have no merge values and come out empty, to
    // be completed before the letter is used.
    out.push_back(
        {"insurance_compliance", "Building insurance compliance letter", C::insurance_compliance, K::letter,
         kPurchases,
         letter("BUILDING INSURANCE \xE2\x80\x94 COMPLIANCE & COVER CONFIRMATION",
                join_lines({"We refer to the proposed sale/purchase of Unit {{unit_number}}.", kBlank,
                            "Please confirm the following in respect of the building insurance policy of "
                            "{{development_name}}:",
                            "1. Insurer: {{insurer_name}}.", "2. Policy number: {{insurance_policy_number}}.",
                            "3. Period of cover: {{insurance_period}}.",
                            "4. Sum insured or reinstatement value: {{insurance_sum_insured}}.",
                            "5. The annual premium apportioned to the unit: {{insurance_premium}}.",
                            "6. Whether the policy covers the common areas, the structure, public liability and "
                            "alternative accommodation.",
                            "7. Whether the purchaser's interest will be noted from completion and any additional "
                            "premium payable.",
                            kBlank, "Please furnish a certificate of currency and schedule of cover.", kBlank,
                            "{{insurance_notes}}"}))});
    // The only entry with an empty list of matter types. Its text is mostly the {{letter_body}}
    // field, which the names body, narrative and special_conditions also reach, followed by a few
    // lines of matter particulars.
    out.push_back({"general_leasehold", "General leasehold / MUD correspondence", C::general_leasehold, K::letter, {},
                   letter("LEASEHOLD / MUD CORRESPONDENCE",
                          join_lines({"{{letter_body}}", kBlank, "Property: {{property_address}}",
                                      "Management company: {{management_company}}",
                                      "Service charge: {{service_charge_annual}}",
                                      "Completion: {{completion_date}}"}))});
    return out;
}

// Maps each accepted placeholder name to its field key, built once on first use. Names must be
// written in lower case with underscores, because the lookup folds what it is given to that form
// before searching. A field's own key has to be listed among its names too, or a placeholder that
// uses the exact key would not be recognised.
const std::map<std::string, std::string>& known_fields() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        // Each name maps to one of the tool's field keys. "Client" is the
        // matter's client, who on a sale is not the buyer. The insurer, the
        // policy number, the share count, the arrears, the sinking fund's
        // figures and the management company's address are field keys the
        // merge values never fill: a placeholder mapped to one is reported
        // as mapped and prints empty, and is listed as unresolved.
        const std::vector<std::pair<const char*, std::vector<const char*>>> rows = {
            {"assignee_name", {"assignee", "assignee_name"}},
            {"assignor_name", {"assignor", "assignor_name"}},
            {"authorised_signatory", {"signatory", "authorised_signatory"}},
            {"buyer_names", {"buyer", "purchaser", "buyer_names"}},
            {"client_name", {"client", "client_name"}},
            {"completion_date", {"completion", "completion_date"}},
            {"date", {"date", "today"}},
            {"development_name", {"scheme", "development", "development_name"}},
            {"firm_name", {"firm", "firm_name"}},
            {"folio_number", {"folio", "folio_number", "folio_numbers"}},
            {"ground_rent", {"rent", "ground_rent"}},
            {"insurance_policy_number", {"policy_number", "insurance_policy", "insurance_policy_number"}},
            {"insurance_premium", {"insurance", "insurance_premium", "building_insurance"}},
            {"insurer_name", {"insurer", "insurer_name"}},
            {"lease_date", {"lease_date", "date_of_lease"}},
            {"lessor_name", {"lessor", "lessor_name"}},
            {"letter_body", {"body", "narrative", "letter_body", "special_conditions"}},
            {"management_company", {"agent", "managing_agent", "management_company"}},
            {"management_company_address", {"omc_address", "management_company_address"}},
            {"matter_reference", {"our_ref", "reference", "matter_ref", "matter_reference"}},
            {"net_apportionment", {"apportionment", "net_apportionment"}},
            {"owners_management_company", {"omc", "owners_company", "owners_management_company"}},
            {"parking_space", {"parking", "parking_space"}},
            {"place", {"place", "signed_place"}},
            {"property_address", {"address", "property", "property_address"}},
            {"purchase_price", {"price", "purchase_price"}},
            {"requisitions_body", {"requisitions", "requisitions_body"}},
            {"seller_names", {"vendor", "seller", "seller_names"}},
            {"service_charge_annual", {"service_charge", "service_charge_annual", "annual_service_charge"}},
            {"service_charge_arrears", {"arrears", "service_charge_arrears"}},
            {"service_charge_year_end", {"service_charge_year", "service_charge_year_end"}},
            {"share_count", {"shares", "share_count"}},
            {"signature_block", {"signature", "signature_block"}},
            {"sinking_fund_balance", {"sinking_fund", "sinking_fund_balance"}},
            {"sinking_fund_contribution", {"sinking_fund_annual", "sinking_fund_contribution"}},
            {"storage_unit", {"storage", "storage_unit"}},
            {"unexpired_term", {"term", "unexpired_term"}},
            {"unit_number", {"unit", "apartment", "unit_number"}},
        };
        // emplace keeps an entry that is already there, so a name listed under two fields stays
        // with the earlier row and the later one is dropped without notice. Check the whole table
        // before adding a short name such as "rent" or "term".
        for (const auto& [field, names] : rows)
            for (const char* n : names) m.emplace(n, field);
        return m;
    }();
    return table;
}

}  // namespace

// The list is a constant local static: the first call builds it, with concurrent first calls
// waiting for that one, and later calls return the same object. References and pointers into it
// stay valid while the program runs.
const std::vector<LmudBuiltinTemplate>& lmud_builtin_templates() {
    static const std::vector<LmudBuiltinTemplate> catalogue = build_catalogue();
    return catalogue;
}

// Compares the key exactly, case included, and returns a pointer into the shared list that the
// caller must not free. An unknown key gives null, which callers have to test, as
// apply_customisation_rule does for rows without a built-in entry.
const LmudBuiltinTemplate* find_lmud_builtin_template(std::string_view key) {
    for (const auto& t : lmud_builtin_templates())
        if (t.key == key) return &t;
    return nullptr;
}

// Pairs a template key with an earlier body of that template, so that a row still holding the old
// text can be told from one the firm has edited. The customisation rule does not consult this
// list: it compares with the current body only, so a row with the older text counts as customised
// there until its body is replaced.
std::vector<std::pair<std::string, std::string>> lmud_superseded_builtin_bodies() {
    return {{"closing_mud_apportionment", apportionment_schedule_body(false)}};
}

// Makes a new row in memory and stores nothing. Each call draws a new id, so calling it twice for
// one entry gives two distinct rows with the same template key; avoiding duplicates is up to the
// caller.
LmudTemplate lmud_template_from_builtin(const LmudBuiltinTemplate& e, std::int32_t sort_order) {
    LmudTemplate t;
    t.id = db::new_uuid_v4();
    t.template_key = e.key;
    t.category = e.category;
    t.kind = e.doc_kind;
    t.title = e.title;
    t.source_type = templates::TemplateSourceType::builtin_text;
    // An exact copy of the built-in text. This equality is what makes the row read as "default"
    // when the customisation rule is applied to it, so the body must not be trimmed or reformatted
    // on the way.
    t.body_template = e.body;
    t.matter_types = e.matter_types;
    // An empty JSON object, which still parses as JSON and overrides nothing.
    t.letterhead_override_json = "{}";
    t.is_system = true;
    t.is_active = true;
    t.version_number = 1;
    t.sort_order = sort_order;
    t.customisation_status = "default";
    t.created_at = db::now_rfc3339();
    // Copied from the creation time instead of reading the clock again, so a row that was never
    // edited has two equal times.
    t.updated_at = t.created_at;
    return t;
}

// Finds the field key for a name as typed in a template: "Managing Agent" becomes "managing_agent"
// and gives management_company. Only letter case and plain spaces are evened out here; a hyphen
// stays, and each space becomes its own underscore, so a doubled space does not match.
std::optional<std::string> lmud_known_field_key(std::string_view name) {
    std::string key = text::lower_unicode(name);
    for (char& ch : key)
        if (ch == ' ') ch = '_';
    auto it = known_fields().find(key);
    // An unknown name gives no value instead of being returned as its own key, so a caller can
    // tell an unmapped placeholder from a mapped one. A result does not promise that the field has
    // a value to print.
    if (it == known_fields().end()) return std::nullopt;
    return it->second;
}

// The scan itself belongs to the shared docgen code; this tool supplies only the name lookup,
// passed as a callback. Names added to known_fields are therefore picked up here without further
// change.
std::vector<templates::DetectedPlaceholder> lmud_text_placeholders(std::string_view text) {
    return docgen::detect_text_placeholders(
        text, [](const std::string& k) { return lmud_known_field_key(k); });
}

// The list of fields to offer, separate from known_fields: some keys here, such as city and
// matter_title, have no entry there, and some names there are not offered here. A new field may
// need adding to both.
std::vector<LmudFieldEntry> lmud_placeholder_catalog() {
    struct Row {
        const char *key, *label, *group, *source;
    };
    // Rows are returned in the order written. A group's rows are not all adjacent: "Financial" is
    // interrupted by "Insurance" and by "Parties", so code that shows them by group has to collect
    // them by name.
    static const Row rows[] = {
        {"firm_name", "Firm name", "Firm & branding", "Firm settings"},
        {"address_line1", "Address line 1", "Firm & branding", "Firm settings"},
        {"city", "City", "Firm & branding", "Firm settings"},
        {"county", "County", "Firm & branding", "Firm settings"},
        {"date", "Date (long)", "Firm & branding", "Today's date"},
        {"signature_block", "Signature block", "Execution", "Generated"},
        {"matter_title", "Matter title", "Matter", "Case Hub"},
        {"matter_reference", "Matter reference", "Matter", "Case Hub"},
        {"client_name", "Client name", "Matter", "Case Hub"},
        {"property_address", "Property address", "Property", "Case Hub / LMUD"},
        {"unit_number", "Unit number", "Property", "LMUD matter"},
        {"folio_number", "Folio number", "Property", "LMUD matter"},
        {"development_name", "Development name", "Property", "LMUD matter"},
        {"management_company", "Management company", "MUD", "LMUD matter"},
        {"owners_management_company", "OMC name", "MUD", "LMUD matter"},
        {"management_company_address", "Management company address", "MUD", "LMUD matter"},
        {"ground_rent", "Ground rent", "Lease", "LMUD matter"},
        {"lessor_name", "Lessor name", "Lease", "LMUD matter"},
        {"lease_date", "Lease date", "Lease", "LMUD matter"},
        {"unexpired_term", "Unexpired term", "Lease", "LMUD matter"},
        {"service_charge_annual", "Annual service charge", "Financial", "LMUD matter"},
        {"service_charge_year_end", "Service charge year end", "Financial", "LMUD matter"},
        {"insurance_annual", "Annual insurance", "Financial", "LMUD matter"},
        {"insurance_premium", "Insurance premium", "Financial", "LMUD matter"},
        {"insurance_policy_number", "Insurance policy number", "Insurance", "LMUD matter"},
        {"net_apportionment", "Net apportionment", "Financial", "LMUD apportionment"},
        {"seller_names", "Seller names", "Parties", "Contract for Sale"},
        {"buyer_names", "Buyer names", "Parties", "Contract for Sale"},
        {"purchase_price", "Purchase price", "Financial", "Contract for Sale"},
        {"completion_date", "Completion date", "Matter", "Case Hub"},
        {"requisitions_summary", "Requisitions summary", "Requisitions", "Requisitions on title"},
        {"outstanding_replies", "Outstanding replies", "Requisitions", "Requisitions on title"},
        {"outstanding_searches", "Outstanding searches", "Due diligence", "Searches tool"},
        {"balance_due", "Balance due", "Financial", "Closing statement"},
        {"deposit", "Deposit", "Financial", "Closing statement"},
        {"mortgage_lender", "Mortgage lender", "Financial", "Closing statement"},
        {"loan_amount", "Loan amount", "Financial", "Closing statement"},
    };
    std::vector<LmudFieldEntry> out;
    // The row holds the group before the source, but the entry takes the source before the group.
    // All are plain text, so a mistaken order would compile and show each under the other's
    // heading.
    for (const auto& r : rows) out.push_back({r.key, r.label, "", r.source, r.group});
    return out;
}

// Works out is_customised and customisation_status afresh from the source type, key, body, file
// path and system mark, overwriting whatever they held. Run it after any of those change. A row
// with the built-in body gives "default"; one added space in that body gives "firm_text", or
// "firm_docx" when a file path is set.
void apply_customisation_rule(LmudTemplate& t) {
    using S = templates::TemplateSourceType;
    // An uploaded Word file counts as the firm's own whatever the body or key says, so it is
    // settled before any comparison with the built-in text.
    if (t.source_type == S::uploaded_docx) {
        t.customisation_status = "firm_docx";
        t.is_customised = true;
        return;
    }
    bool customised = false;
    if (t.source_type == S::builtin_text) {
        const auto* entry = find_lmud_builtin_template(t.template_key);
        // With a built-in entry the bodies are compared byte for byte. Without one there is
        // nothing to compare, so a system row counts as unchanged and any other as the firm's own.
        customised = entry ? t.body_template != entry->body : !t.is_system;
    }
    t.is_customised = customised;
    // Source types other than the two tested above arrive with customised still false and get
    // "default", even when a file path is set. The path matters only for a customised row.
    t.customisation_status = !customised ? "default" : (t.file_path ? "firm_docx" : "firm_text");
}

}  // namespace tb::leasehold
