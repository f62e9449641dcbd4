// The contract's pure rules against the worked cases: validation and
// completion, money and names, the comparison of the vendor's version, the
// export's file name and path, and the matter hub's facts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "modules/contract_for_sale/docgen/preview_html.hpp"
#include "modules/contract_for_sale/engine/comparison.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/export_naming.hpp"
#include "modules/contract_for_sale/engine/hub_autofill.hpp"
#include "modules/contract_for_sale/engine/sample_contract.hpp"
#include "modules/contract_for_sale/engine/summary.hpp"
#include "modules/contract_for_sale/engine/validation.hpp"

namespace {

using namespace tb::cfs;

Party party(std::string name, std::string address = "", std::optional<std::string> capacity = std::nullopt) {
    Party p;
    p.full_name = std::move(name);
    p.address = std::move(address);
    p.capacity = std::move(capacity);
    return p;
}

SearchItem item(std::string status, std::string category = "search", std::string title = "Item") {
    SearchItem s;
    s.status = std::move(status);
    s.category = std::move(category);
    s.title = std::move(title);
    return s;
}

// Every part of the form filled in; no searches.
MatterPayload full() {
    MatterPayload d;
    d.sellers = {party("Aoife Brennan", "1 Main St")};
    d.buyers = {party("Cian Walsh", "2 Shop St")};
    d.property.address = "12 Main St";
    d.property.folios = {{"f", "DN1F"}};
    d.property.description = "House";
    d.property.property_type = "House";
    d.property.tenure = "freehold";
    d.property.title_type = "registered";
    d.transaction.currency = "EUR";
    d.transaction.purchase_price = 350000;
    d.transaction.proposed_completion_date = "2026-03-10";
    d.solicitors.vendor.firm_name = "Vendor & Co";
    d.solicitors.purchaser.firm_name = "Purchaser & Co";
    d.special_conditions.free_text = "Bespoke";
    return d;
}

std::vector<std::string> fields(const std::vector<ContractValidationIssue>& issues) {
    std::vector<std::string> out;
    for (const auto& i : issues) out.push_back(i.field + "/" + i.severity);
    return out;
}

TEST(ContractValidation, EmptyContractListsTheErrorsInOrderAndScoresZero) {
    MatterPayload empty;
    EXPECT_EQ(fields(validate_contract(empty)),
              (std::vector<std::string>{"sellers/error", "buyers/error", "property.address/error",
                                        "transaction.purchasePrice/error", "transaction.proposedCompletionDate/error",
                                        "solicitors.vendor/error", "solicitors.purchaser/error",
                                        "property.folios/warning"}));
    EXPECT_EQ(compute_completion(empty), 0);
    EXPECT_TRUE(validate_contract(full()).empty());
    // The words of the checks on who is named.
    std::vector<std::string> named;
    for (const auto& issue : validate_contract(empty))
        if (issue.field == "sellers" || issue.field == "buyers" || issue.field.starts_with("solicitors."))
            named.push_back(issue.message);
    EXPECT_EQ(named, (std::vector<std::string>{"At least one seller name is required.", "At least one buyer name is required.",
                                               "Vendor's solicitor firm name is required.",
                                               "Purchaser's solicitor firm name is required."}));
}

TEST(ContractValidation, CasesOfTheChecks) {
    struct Case {
        const char* what;
        void (*change)(MatterPayload&);
        std::vector<std::string> expected;
    } cases[] = {
        {"seller named only with spaces", [](MatterPayload& d) { d.sellers = {party("   ")}; }, {"sellers/error"}},
        {"tenure with a capital L", [](MatterPayload& d) { d.property.tenure = "Leasehold"; }, {}},
        {"leasehold without particulars", [](MatterPayload& d) { d.property.tenure = "leasehold"; },
         {"property.leasehold/error"}},
        {"leasehold with an empty lessor",
         [](MatterPayload& d) {
             d.property.tenure = "leasehold";
             d.property.leasehold = LeaseholdDetails{};
             d.property.leasehold->lessor_name = "";
         },
         {"property.leasehold.lessorName/error"}},
        {"leasehold with no lessor at all",
         [](MatterPayload& d) {
             d.property.tenure = "leasehold";
             d.property.leasehold = LeaseholdDetails{};
         },
         {"property.leasehold.lessorName/error"}},
        {"leasehold with a lessor of no-break spaces",
         [](MatterPayload& d) {
             d.property.tenure = "leasehold";
             d.property.leasehold = LeaseholdDetails{};
             d.property.leasehold->lessor_name = "\u00a0\u3000";
         },
         {"property.leasehold.lessorName/error"}},
        {"firms named only with white space",
         [](MatterPayload& d) {
             d.solicitors.vendor.firm_name = " \t ";
             d.solicitors.purchaser.firm_name = "\n";
         },
         {"solicitors.vendor/error", "solicitors.purchaser/error"}},
        {"one blank buyer beside a named one",
         [](MatterPayload& d) { d.buyers = {party(" \t "), party("Cian Walsh")}; }, {}},
        {"empty completion date and price 0",
         [](MatterPayload& d) {
             d.transaction.proposed_completion_date = "";
             d.transaction.purchase_price = 0;
         },
         {}},
        {"two of three searches pending",
         [](MatterPayload& d) { d.searches = {item("pending"), item("pending"), item("complete")}; },
         {"searches/warning"}},
        // A folio number of spaces is none, whatever the title type.
        {"folio numbered only with white space on an unregistered title",
         [](MatterPayload& d) {
             d.property.folios = {{"f", " \u00a0 "}};
             d.property.title_type = "unregistered";
         },
         {"property.folios/warning"}},
        {"searches outstanding only in other words",
         [](MatterPayload& d) { d.searches = {item("Pending"), item("PENDING "), item("na"), item("")}; }, {}},
    };
    for (const auto& c : cases) {
        MatterPayload d = full();
        c.change(d);
        EXPECT_EQ(fields(validate_contract(d)), c.expected) << c.what;
    }
    MatterPayload d = full();
    d.searches = {item("pending"), item("pending"), item("complete")};
    EXPECT_EQ(validate_contract(d).back().message, "2 search/requisition items remain outstanding.");
    d.searches = {item("pending"), item("Pending")};
    EXPECT_EQ(validate_contract(d).back().message, "1 search/requisition items remain outstanding.");
}

TEST(ContractCompletion, WeightsOfTheForm) {
    MatterPayload d = full();
    EXPECT_EQ(compute_completion(d), 85);  // everything but searches
    d.searches = {item("pending"), item("pending")};
    EXPECT_EQ(compute_completion(d), 85);
    d.searches = {item("pending"), item("pending"), item("complete")};
    EXPECT_EQ(compute_completion(d), 90);  // searches part 15 x 1/3 = 5
    d.searches = {item("na"), item("Pending")};  // any status but "pending" is done
    EXPECT_EQ(compute_completion(d), 100);
    d.sellers = {party("Aoife", ""), party("Brian", "1 Road")};  // sellers part 5
    EXPECT_EQ(compute_completion(d), 95);
    d.transaction.proposed_completion_date.reset();  // transaction part 10
    d.special_conditions.free_text = "  ";
    EXPECT_EQ(compute_completion(d), 75);
    // A condition chosen from the library counts with no wording of the
    // firm's own; a price of zero is still a price.
    MatterPayload chosen = full();
    chosen.special_conditions.free_text = "";
    chosen.special_conditions.selected.resize(1);
    chosen.transaction.purchase_price = 0;
    EXPECT_EQ(compute_completion(chosen), 85);
    // 92.5 rounds up: sellers 7.5 (3 of 4), buyers 10, property 25, transaction 20, solicitors 10, conditions 10, searches 10.
    MatterPayload r = full();
    r.sellers = {party("A", "x"), party("B", "x"), party("C", "x"), party("D")};
    r.searches = {item("complete"), item("complete"), item("pending")};
    EXPECT_EQ(compute_completion(r), 93);
    // Just under a half rounds down: searches 15 x 499/1000 = 7.485, so 92.485 gives 92.
    MatterPayload below = full();
    below.searches.assign(1000, item("pending"));
    std::fill_n(below.searches.begin(), 499, item("complete"));
    EXPECT_EQ(compute_completion(below), 92);
}

TEST(ContractText, MoneyAndNames) {
    struct Case {
        std::optional<double> amount;
        const char* text;
    } money[] = {{std::nullopt, "To be agreed"}, {0.0, "EUR 0"},           {9.999, "EUR 10"},
                 {1234567.891, "EUR 1,234,567.89"}, {-1234.5, "EUR -1,234.50"}, {350000, "EUR 350,000"},
                 {1234.05, "EUR 1,234.05"},       {123, "EUR 123"},              {2.675, "EUR 2.68"},
                 {1000.005, "EUR 1,000.01"},      {-1.005, "EUR -1.01"}};
    for (const auto& c : money) EXPECT_EQ(format_contract_money(c.amount, "EUR"), c.text);
    EXPECT_EQ(format_contract_money(5, ""), " 5");

    const std::vector<Party> parties = {party("Aoife", "", "beneficial owner"), party("   "), party("Brian"),
                                        party("Cian", "", "")};
    EXPECT_EQ(join_with_and(parties), "Aoife (beneficial owner) and Brian and Cian ()");
    EXPECT_EQ(party_full_names(parties), (std::vector<std::string>{"Aoife", "   ", "Brian", "Cian"}));
    // A name is printed as typed, its blanks kept; one of tabs and line
    // breaks alone is no name.
    EXPECT_EQ(party_display_names({party(" Orla Byrne ", "", "executor"), party("\t\n"), party("Cian ")}),
              (std::vector<std::string>{" Orla Byrne  (executor)", "Cian "}));

    const std::vector<SearchItem> items = {item("pending", "Requisition"), item("pending", "requisition"),
                                           item("Pending"), item("na"), item("complete")};
    // The items themselves, in list order.
    const auto pending = collect_pending_searches(items);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].category, "Requisition");
    EXPECT_EQ(pending[1].category, "requisition");
    EXPECT_EQ(collect_complete_searches(items).size(), 1u);
    EXPECT_EQ(collect_complete_searches(items)[0].status, "complete");
    EXPECT_EQ(collect_pending_requisitions(items).size(), 1u);
    EXPECT_EQ(collect_na_searches(items).size(), 1u);

    std::vector<CfsSpecialCondition> library(3);
    library[1].id = "b";
    auto picked = sample_selected_conditions(library, 5, 0);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[2].sort_order, 2);
    EXPECT_EQ(picked[1].condition_id, "b");
    EXPECT_FALSE(picked[1].is_custom);
}

// Only errors stop a contract export: a list of warnings alone lets it go
// ahead. Conditions are compared line by line in their own order, so the
// same conditions in another order are a difference to report.
TEST(ContractText, WarningsAloneStopNoExportAndConditionOrderCounts) {
    EXPECT_TRUE(validation_error_messages({{"searches", "Outstanding searches.", "warning"},
                                           {"deposit", "Deposit is low.", "warning"}})
                    .empty());
    EXPECT_EQ(validation_error_messages({{"sellers", "A", "warning"}, {"buyers", "B", "error"}, {"price", "C", "Error"}}),
              (std::vector<std::string>{"B"}));

    const SelectedCondition access{"c1", 0, false, "Access", "Before completion."};
    const SelectedCondition possession{"c2", 1, false, "Vacant Possession", "With vacant possession."};
    MatterPayload vendor = full();
    MatterPayload firm = full();
    vendor.special_conditions.selected = {access, possession};
    firm.special_conditions.selected = {possession, access};
    const auto rows = compare_versions(vendor, firm);
    const auto conditions = std::find_if(rows.begin(), rows.end(),
                                         [](const CfsDiffRow& r) { return r.key == "special_conditions"; });
    ASSERT_NE(conditions, rows.end());
    EXPECT_EQ(conditions->vendor_value,
              "Access: Before completion. | Vacant Possession: With vacant possession.");
    firm.special_conditions.selected = vendor.special_conditions.selected;
    for (const auto& r : compare_versions(vendor, firm)) EXPECT_NE(r.key, "special_conditions");
}

// The summary answered with every load and save: names are left out only
// when empty (a name of spaces is a name), the address is answered as typed
// and only the empty one is none, the title is one line, and it never falls
// back to the reference the summary carries.
TEST(ContractSummary, NamesAddressAndTitleAsStored) {
    using Names = std::vector<std::string>;
    struct Case {
        Names sellers, buyers;
        std::string address;
        std::optional<std::string> seller_names, buyer_names, property_address;
        const char* title;
    } cases[] = {
        {{"", "A"}, {"A", "B"}, "12 Main St", "A", "A, B", "12 Main St", "12 Main St"},
        {{"", ""}, {}, "", std::nullopt, std::nullopt, std::nullopt, "Untitled Matter"},
        {{"  "}, {" B ", ""}, "   ", "  ", " B ", "   ", "Untitled Matter"},
        {{"A"}, {"C"}, "  4 Elm Row ", "A", "C", "  4 Elm Row ", "  4 Elm Row "},
        // An address over several lines titles the matter on one line.
        {{"A"}, {"C"}, "1 \"Main\" St\nCork", "A", "C", "1 \"Main\" St\nCork", "1 \"Main\" St, Cork"},
        {{"A"}, {"C"}, " 4 Elm Row,\r\n\r\n Ranelagh ,\nDublin 6\n", "A", "C",
         " 4 Elm Row,\r\n\r\n Ranelagh ,\nDublin 6\n", "4 Elm Row, Ranelagh, Dublin 6"},
        {{"A"}, {"C"}, ",\n,", "A", "C", ",\n,", "Untitled Matter"},
    };
    for (const auto& c : cases) {
        MatterPayload d = default_matter_payload();
        d.sellers.clear();
        d.buyers.clear();
        for (const auto& n : c.sellers) d.sellers.push_back(party(n));
        for (const auto& n : c.buyers) d.buyers.push_back(party(n));
        d.property.address = c.address;
        d.transaction.purchase_price = 350000;
        d.transaction.proposed_completion_date = "2026-09-01";
        const CfsMatterSummary s = build_contract_summary("m1", std::string("TB-7"), "active", d);
        SCOPED_TRACE("address '" + c.address + "'");
        EXPECT_EQ(s.id, "m1");
        EXPECT_EQ(s.reference_number, "TB-7");
        EXPECT_EQ(s.status, "active");
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.seller_names, c.seller_names);
        EXPECT_EQ(s.buyer_names, c.buyer_names);
        EXPECT_EQ(s.property_address, c.property_address);
        EXPECT_EQ(s.purchase_price, 350000);
        EXPECT_EQ(s.completion_date, "2026-09-01");
        EXPECT_EQ(s.completion_pct, compute_completion(d));
    }
    MatterPayload blank = default_matter_payload();
    blank.property.address = " \t";
    EXPECT_EQ(derive_contract_title(blank, std::string("TB-7")), "TB-7");
    EXPECT_EQ(derive_contract_title(blank), "Untitled Matter");
}

TEST(CfsDocumentComparison, TheVendorsVersionAndItsDifferences) {
    MatterPayload firm = full();
    firm.transaction.deposit.amount = 35000;
    firm.transaction.balance_due = 315000;
    firm.property.fixtures_fittings = "Oven, garage and driveway gates";
    firm.special_conditions.selected = {SelectedCondition{"c1", 0, false, "Vacant Possession", "With vacant possession."}};
    const CfsDocumentComparison cmp = compare_contract_documents(firm);
    ASSERT_EQ(cmp.diff_count, 5);
    ASSERT_EQ(cmp.diffs.size(), 5u);
    EXPECT_EQ(cmp.diffs[0], (CfsDiffRow{"completion_date", "Completion date", "transaction", "2026-02-24", "2026-03-10"}));
    EXPECT_EQ(cmp.diffs[1], (CfsDiffRow{"deposit", "Deposit", "transaction", "EUR 17,500", "EUR 35,000"}));
    EXPECT_EQ(cmp.diffs[2], (CfsDiffRow{"balance_due", "Balance due", "transaction", "EUR 332,500", "EUR 315,000"}));
    EXPECT_EQ(cmp.diffs[3].vendor_value, "Oven, driveway gates");
    EXPECT_EQ(cmp.diffs[4], (CfsDiffRow{"special_conditions", "Special conditions", "conditions", "None",
                                        "Vacant Possession: With vacant possession."}));
    EXPECT_EQ(cmp.vendor_label, "Vendor contract (Vendor & Co)");
    EXPECT_EQ(cmp.firm_label, "Firm draft (Purchaser & Co)");
    EXPECT_EQ(cmp.vendor_html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(cmp.firm_html.find("Vacant Possession"), std::string::npos);
    EXPECT_EQ(cmp.vendor_html.find("Vacant Possession"), std::string::npos);

    MatterPayload odd = full();
    odd.transaction.purchase_price = 333333;
    odd.transaction.proposed_completion_date = "next week";
    odd.property.fixtures_fittings = "Garage door";
    const MatterPayload vendor = derive_vendor_version(odd);
    EXPECT_EQ(vendor.transaction.deposit.amount, 16667);
    EXPECT_EQ(vendor.transaction.balance_due, 316666);
    EXPECT_EQ(vendor.transaction.proposed_completion_date, "next week");
    EXPECT_EQ(vendor.property.fixtures_fittings, "Standard fixtures and fittings included; garden shed excluded.");

    MatterPayload same = full();
    same.transaction.purchase_price.reset();
    same.transaction.proposed_completion_date.reset();
    same.solicitors = {};
    const CfsDocumentComparison none = compare_contract_documents(same);
    EXPECT_EQ(none.diff_count, 0);
    EXPECT_EQ(none.vendor_label, "Vendor contract (received)");
    EXPECT_EQ(none.firm_label, "Firm draft (working copy)");
}

// The vendor's completion date is two weeks earlier whenever the text reads
// as a date the way every other tool reads one (a month or day of one digit
// included); any other text, or a day that is not on the calendar, is copied.
TEST(CfsDocumentComparison, TheVendorsCompletionDateIsAFortnightEarlierWhenItReadsAsADate) {
    struct Case {
        const char* firm;
        const char* vendor;
    } cases[] = {
        {"2026-03-10", "2026-02-24"}, {"2026-3-10", "2026-02-24"}, {"2026-3-1", "2026-02-15"},
        {"2026-01-05", "2025-12-22"}, {"2024-03-13", "2024-02-28"}, {"0001-01-05", "0001-01-05"},
        {"2026-02-30", "2026-02-30"}, {"next week", "next week"},   {" 2026-03-10", " 2026-03-10"},
        {"2026-03-10T09:00", "2026-03-10T09:00"},
    };
    for (const auto& c : cases) {
        MatterPayload firm = full();
        firm.transaction.proposed_completion_date = c.firm;
        EXPECT_EQ(derive_vendor_version(firm).transaction.proposed_completion_date, c.vendor) << c.firm;
    }
}

// The vendor's fixtures turn every garage into a shed once a garage and
// driveway has become a driveway alone; blank fixtures stay blank, and both
// sides then read as the standard sentence, so no row is shown.
TEST(CfsDocumentComparison, TheVendorsFixturesTurnEachGarageIntoAShed) {
    struct Case {
        const char* firm;
        const char* vendor;
        const char* row_vendor;  // the fixtures row's vendor side; none: no row
    } cases[] = {
        {"Single garage", "Single shed", "Single shed"},
        {"garage and driveway, rear garage ", "driveway, rear shed ", "driveway, rear shed"},
        {" \t ", " \t ", nullptr},
    };
    for (const auto& c : cases) {
        MatterPayload firm = full();
        firm.property.fixtures_fittings = c.firm;
        EXPECT_EQ(derive_vendor_version(firm).property.fixtures_fittings, c.vendor) << c.firm;
        const auto diffs = compare_contract_documents(firm).diffs;
        const auto row = std::find_if(diffs.begin(), diffs.end(),
                                      [](const CfsDiffRow& r) { return r.key == "fixtures_fittings"; });
        if (!c.row_vendor) {
            EXPECT_EQ(row, diffs.end()) << c.firm;
            continue;
        }
        ASSERT_NE(row, diffs.end()) << c.firm;
        EXPECT_EQ(row->vendor_value, c.row_vendor) << c.firm;
    }
}

// Each side is named by its solicitors' firm exactly as typed, spaces kept;
// a name of spaces alone names no firm, so the side says which copy it is.
TEST(CfsDocumentComparison, EachSideIsNamedByItsSolicitorsAsTypedOrByWhichCopyItIs) {
    struct Case {
        const char* vendor_firm;
        const char* purchaser_firm;
        const char* vendor_label;
        const char* firm_label;
    } cases[] = {
        {" Kilbride & Co ", "Harbour\tSolicitors ", "Vendor contract ( Kilbride & Co )",
         "Firm draft (Harbour\tSolicitors )"},
        {" \t\n ", "", "Vendor contract (received)", "Firm draft (working copy)"},
        {"", "  ", "Vendor contract (received)", "Firm draft (working copy)"},
    };
    for (const auto& c : cases) {
        MatterPayload firm = full();
        firm.solicitors.vendor.firm_name = c.vendor_firm;
        firm.solicitors.purchaser.firm_name = c.purchaser_firm;
        const CfsDocumentComparison cmp = compare_contract_documents(firm);
        EXPECT_EQ(cmp.vendor_label, c.vendor_label) << '"' << c.vendor_firm << '"';
        EXPECT_EQ(cmp.firm_label, c.firm_label) << '"' << c.purchaser_firm << '"';
    }
}

TEST(CfsPreview, PageEscapesAndPrintsTheConditions) {
    MatterPayload d = full();
    d.sellers = {party("O'Brien & <Sons> \"Ltd\"", "", "beneficial owner")};
    d.property.folios = {{"f", "  "}};
    d.transaction.proposed_completion_date.reset();
    d.special_conditions.selected = {
        SelectedCondition{std::nullopt, 0, true, "Access", "At {{PROPERTY_ADDRESS}} until {{COMPLETION_DATE}}"}};
    const CfsPreview p = contract_preview_html(d);
    EXPECT_NE(p.html.find("<p><strong>Vendor(s):</strong> O'Brien &amp; &lt;Sons&gt; &quot;Ltd&quot; (beneficial owner)</p>"),
              std::string::npos);
    EXPECT_NE(p.html.find("registered</p>\n\n<h2>3. Purchase Price</h2>"), std::string::npos);
    EXPECT_NE(p.html.find("<p><strong>Completion:</strong> TBC</p>"), std::string::npos);
    // A condition shows its placeholders as typed; the exported documents fill them.
    EXPECT_NE(p.html.find("<p><strong>1. Access</strong><br/>At {{PROPERTY_ADDRESS}} until {{COMPLETION_DATE}}</p>"
                          "<p><strong>Additional:</strong><br/>Bespoke</p>"),
              std::string::npos);
    EXPECT_EQ(p.html.substr(p.html.size() - 14), "</body></html>");
    // A completion date reads as the contract holds it.
    EXPECT_NE(contract_preview_html(full()).html.find("<p><strong>Completion:</strong> 2026-03-10</p>"), std::string::npos);
    d.special_conditions = {};
    EXPECT_NE(contract_preview_html(d).html.find("<p><em>None.</em></p>"), std::string::npos);
    d.special_conditions.free_text = " \n ";
    EXPECT_NE(contract_preview_html(d).html.find("<h2>6. Special Conditions</h2>\n<p><em>None.</em></p>\n"),
              std::string::npos);
    // A free text alone is the block; sellers with only blank names leave the line empty.
    d.special_conditions.free_text = "Vacant possession";
    d.sellers = {party("  ", "", "beneficial owner"), party("")};
    const std::string page = contract_preview_html(d).html;
    EXPECT_NE(page.find("<h2>6. Special Conditions</h2>\n<p><strong>Additional:</strong><br/>Vacant possession</p>\n"
                        "<h2>7. Solicitors</h2>"),
              std::string::npos);
    EXPECT_NE(page.find("\n<p><strong>Vendor(s):</strong> </p>\n"), std::string::npos);
}

TEST(ContractExportPath, NamesAndPlaces) {
    namespace fs = std::filesystem;
    EXPECT_EQ(default_export_file_name("searches_pdf", "12 Main St., Cork"), "Searches_Summary_12_Main_St___Cork.pdf");
    EXPECT_EQ(default_export_file_name("requisitions_docx", "12 Main St., Dublin 4"),
              "Requisitions_12_Main_St___Dublin_4.docx");
    EXPECT_EQ(default_export_file_name("contract_docx", ""), "Contract_.docx");
    EXPECT_EQ(default_export_file_name("contract_rtf", "Ó Briain"), "Document_Ó_Briain.pdf");
    EXPECT_EQ(default_export_file_name("contract_pdf", std::string(60, 'a')), "Contract_" + std::string(40, 'a') + ".pdf");
    // Letters and digits of other scripts stay; any other character, an emoji
    // too, is one "_"; the cut counts characters, not bytes.
    EXPECT_EQ(default_export_file_name("searches_docx", "٣ 北京路 🏠"),
              "Searches_Summary_٣_北京路__.docx");
    EXPECT_EQ(default_export_file_name("contract_pdf", "Éire " + std::string(50, 'x')),
              "Contract_Éire_" + std::string(35, 'x') + ".pdf");

    const fs::path folder = "/srv/exports";
    auto path = [&](const std::string& out, std::optional<std::string> name) {
        auto r = resolve_export_path(out, name, "Contract_x.pdf", folder);
        return r.ok() ? r.value() : "refused: " + r.error().message();
    };
    EXPECT_EQ(path("/out/", "x.pdf"), "/out/x.pdf");
    EXPECT_EQ(path("/srv/out\\", "x.pdf"), "/srv/out\\x.pdf");  // joined as it ends, with no "/" put between
    EXPECT_EQ(path("/out", "x.pdf"), "/out/x.pdf");
    EXPECT_EQ(path("/out/my.pdf", "other.pdf"), "/out/my.pdf");
    EXPECT_EQ(path("/out/pack.zip", "other.pdf"), "/out/pack.zip");
    EXPECT_EQ(path("/out/my.docx", "other.pdf"), "/out/my.docx");
    EXPECT_EQ(path("/out/my.PDF", "x.pdf"), "/out/my.PDF/x.pdf");
    EXPECT_EQ(path("/out", std::nullopt), "/out/Contract_x.pdf");
    // A name from the page is a plain name; nothing usable left gives the default.
    EXPECT_EQ(path("/out", "../../etc/passwd"), "/out/passwd");
    EXPECT_EQ(path("/out", "C:\\Users\\x\\evil.pdf"), "/out/evil.pdf");
    EXPECT_EQ(path("/out", ""), "/out/Contract_x.pdf");
    // No folder means the export folder; a relative one lies inside it.
    EXPECT_EQ(path("", std::nullopt), "/srv/exports/Contract_x.pdf");
    EXPECT_EQ(path("matters/a", "x.pdf"), "/srv/exports/matters/a/x.pdf");
    EXPECT_EQ(path("../../x.pdf", std::nullopt).rfind("refused: Validation error: ", 0), 0u);
    // Never the root of the file system.
    EXPECT_EQ(path("/", "x.pdf").rfind("refused: Validation error: ", 0), 0u);
    EXPECT_EQ(path("/x.pdf", std::nullopt).rfind("refused: Validation error: ", 0), 0u);
    EXPECT_TRUE(export_path_needs_folder(""));
    EXPECT_TRUE(export_path_needs_folder("relative"));
    EXPECT_FALSE(export_path_needs_folder("/abs"));
}

TEST(ContractHubAutofill, HubFactsFillTheContract) {
    tb::matter::Matter m;
    m.matter_type = tb::matter::MatterType::residential_purchase;
    m.client_name = "Client Name";
    m.case_profile.property_address = "5 Hub Road";
    m.case_profile.folios = {"GY1F"};
    m.case_profile.vendor_name = "Vendor Name";
    m.case_profile.purchase_price = 400000;
    m.key_dates.completion = "2026-05-01";

    MatterPayload d = default_matter_payload();
    d.transaction.purchase_price = 0;
    d.property.folios.clear();
    EXPECT_EQ(apply_hub_to_contract_for_sale(d, m), 6);
    EXPECT_EQ(d.property.address, "5 Hub Road");
    ASSERT_EQ(d.property.folios.size(), 1u);
    EXPECT_EQ(d.property.folios[0].folio_number, "GY1F");
    EXPECT_EQ(d.sellers[0].full_name, "Vendor Name");
    EXPECT_EQ(d.buyers[0].full_name, "Client Name");
    EXPECT_EQ(d.property.registered_owners, std::vector<std::string>{""});  // only on the vendor side
    EXPECT_EQ(d.transaction.purchase_price, 400000);
    EXPECT_EQ(d.transaction.proposed_completion_date, "2026-05-01");
    EXPECT_EQ(apply_hub_to_contract_for_sale(d, m), 0);  // converges

    m.case_profile.transaction_role = "VENDOR";
    MatterPayload v = default_matter_payload();
    apply_hub_to_contract_for_sale(v, m);
    EXPECT_EQ(v.sellers[0].full_name, "Client Name");
    EXPECT_EQ(v.buyers[0].full_name, "");
    EXPECT_EQ(v.property.registered_owners, std::vector<std::string>{"Client Name"});

    // No party is ever made for the hub's names, yet the owners still follow
    // the client on the selling side; a folio row given for the hub's folio
    // is no field of its own.
    MatterPayload bare = default_matter_payload();
    bare.sellers.clear();
    bare.buyers.clear();
    bare.property.registered_owners.clear();
    bare.property.folios.clear();
    bare.property.address = "5 Hub Road";
    bare.transaction.purchase_price = 400000;
    bare.transaction.proposed_completion_date = "2026-05-01";
    m.case_profile.folios = {" ", "GY2F"};
    EXPECT_EQ(apply_hub_to_contract_for_sale(bare, m), 1);  // the owners only: the rest already holds the hub's
    EXPECT_TRUE(bare.sellers.empty());
    EXPECT_TRUE(bare.buyers.empty());
    EXPECT_EQ(bare.property.registered_owners, std::vector<std::string>{"Client Name"});
    ASSERT_EQ(bare.property.folios.size(), 1u);
    EXPECT_EQ(bare.property.folios[0].folio_number, "");
    EXPECT_EQ(bare.property.folios[0].id.size(), 36u);
}

// Only the role word "vendor" (in any case, nothing more) puts the client on
// the selling side by itself; any other role falls back to the matter type.
TEST(ContractSample, TheClientSellsByTheRoleWordOrElseTheMatterType) {
    using tb::matter::MatterType;
    struct Case {
        MatterType type;
        std::optional<std::string> role;
        bool client_sells;
    } cases[] = {
        {MatterType::residential_purchase, std::nullopt, false},
        {MatterType::residential_sale, std::nullopt, true},
        {MatterType::residential_sale, "purchaser", true},
        {MatterType::residential_purchase, "VeNdOr", true},
        {MatterType::residential_purchase, " vendor", false},
    };
    for (const auto& c : cases) {
        tb::matter::Matter m;
        m.matter_type = c.type;
        m.case_profile.transaction_role = c.role;
        m.client_name = "Eimear Daly";
        const MatterPayload d = sample_contract_payload(m, {}, {}, {});
        const std::string where = c.role.value_or("(no role)");
        EXPECT_EQ(d.sellers.at(0).full_name == "Eimear Daly", c.client_sells) << where;
        EXPECT_EQ(d.buyers.at(0).full_name == "Eimear Daly", !c.client_sells) << where;
        EXPECT_EQ(d.property.registered_owners, std::vector<std::string>{d.sellers.at(0).full_name}) << where;
    }
    // A case-profile value that is present counts even when blank: the
    // client does not stand in for it, nor the sample for the address.
    tb::matter::Matter m;
    m.matter_type = MatterType::residential_sale;
    m.client_name = "Eimear Daly";
    m.case_profile.vendor_name = "";
    m.case_profile.property_address = " ";
    const MatterPayload d = sample_contract_payload(m, {}, {}, {});
    EXPECT_EQ(d.sellers.at(0).full_name, "");
    EXPECT_EQ(d.property.address, " ");
    EXPECT_EQ(d.solicitors.purchaser.firm_name, "Kesterby & Partners Solicitors");
}

}  // namespace
