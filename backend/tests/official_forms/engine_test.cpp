// The official forms' pure rules against the worked examples: name splitting
// and the LR Form 17 field map, the live rules of LR Form 2 and 3, format
// and label decisions, staleness, the Word fill's token values, the
// particulars order, and the county found in an address.
#include <gtest/gtest.h>

#include <chrono>

#include "modules/official_forms/engine/form_rules.hpp"
#include "modules/official_forms/engine/live_rules.hpp"
#include "modules/official_forms/engine/lr17_fields.hpp"
#include "services/address_county.hpp"
#include "services/docgen/docx_fill.hpp"

using namespace tb::official_forms;

namespace tb::official_forms {
// A failed comparison shows the name, not its bytes.
void PrintTo(const ApplicantName& n, std::ostream* os) { *os << "(" << n.forename << ", " << n.surname << ")"; }
}  // namespace tb::official_forms

namespace {

std::string at(const FieldValueMap& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? "<absent>" : it->second;
}

}  // namespace

TEST(OfficialFormsNames, SplitsPersonsAndJointPurchasers) {
    struct Case {
        std::string in;
        std::vector<ApplicantName> want;
    };
    const std::vector<Case> cases = {
        {"Nora Anne Teal", {{"Nora", "Teal"}}},
        {"Teal", {{"Teal", "Teal"}}},
        {"  ", {}},
        {"John and Nora Teal", {{"John", "Teal"}, {"Nora", "Teal"}}},
        {"John & Nora Teal", {{"John", "Teal"}, {"Nora", "Teal"}}},
        {"JOHN TEAL AND NORA O NEILL", {{"JOHN", "TEAL"}, {"NORA", "O NEILL"}}},
        {"A&B", {{"A", ""}}},
        {"Se\xC3\xA1n \xC3\x93 Briain", {{"Se\xC3\xA1n", "Briain"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_joint_names(c.in), c.want) << c.in;

    // One name (a vendor's): the forename from before any "&" or lower-case
    // " and ", the surname the last word that is neither "and" nor holds "&".
    const std::vector<std::pair<std::string, ApplicantName>> persons = {
        {"Nora Anne Teal", {"Nora", "Teal"}},
        {"\xE2\x80\x83Nora\xC2\xA0Teal\xE3\x80\x80", {"Nora", "Teal"}},
        {" \t ", {"", ""}},
        {"& Pat Quill", {"", "Quill"}},
        {"Pat Quill & Ann Byrne", {"Pat", "Byrne"}},
        {"Ann AND Bob Teal", {"Ann", "Teal"}},
        {"Ann and", {"Ann", "Ann"}},
        {"A&B", {"A", ""}},
    };
    for (const auto& [in, want] : persons) EXPECT_EQ(split_person_name(in), want) << in;
}

TEST(OfficialFormsLr17, FieldMapFollowsTheWorkedExamples) {
    // Empty purchaser, client Ann Byrne: the client is the first applicant.
    auto m = build_lr17_field_map({{"purchaser_name", ""}, {"client_name", "Ann Byrne"}});
    EXPECT_EQ(at(m.fields, "Text_FirstApplicant_Name"), "Ann");
    EXPECT_EQ(at(m.fields, "Text_FirstApplicant_Surname"), "Byrne");
    EXPECT_TRUE(m.notes.empty());

    // Joint purchasers with a vendor: the vendor is not placed, and says so.
    m = build_lr17_field_map({{"purchaser_name", "John & Nora Teal"}, {"vendor_name", "Pat Quill"}});
    EXPECT_EQ(at(m.fields, "Text_SecondApplicant_FirstName"), "Nora");
    EXPECT_EQ(at(m.fields, "Text_SecondApplicant_Surname"), "Teal");
    ASSERT_EQ(m.notes.size(), 1u);
    EXPECT_EQ(m.notes[0], "Joint purchasers mapped to applicants; vendor not placed in SecondApplicant: Pat Quill");

    // A single purchaser: the vendor takes the second applicant's fields.
    m = build_lr17_field_map({{"client_name", "Ann Byrne"}, {"vendor_name", "Pat Quill"}});
    EXPECT_EQ(at(m.fields, "Text_SecondApplicant_FirstName"), "Pat");
    EXPECT_EQ(at(m.fields, "Text_SecondApplicant_Surname"), "Quill");
    EXPECT_EQ(m.notes, std::vector<std::string>{"Single purchaser \xE2\x80\x94 vendor mapped to SecondApplicant fields."});

    // Three joint purchasers place the first two only.
    m = build_lr17_field_map({{"purchaser_name", "Ann and Bob and Cat Teal"}});
    EXPECT_EQ(at(m.fields, "Text_SecondApplicant_FirstName"), "Bob");
    EXPECT_EQ(m.fields.count("Text_ThirdApplicant_Name"), 0u);

    // The folio fills six boxes from its first part; the price loses "EUR" only.
    m = build_lr17_field_map({{"folio_number", "DN12345F, DN999"}, {"purchase_price", "EUREUR 1,000"}});
    std::string boxes;
    for (int i = 1; i <= 6; ++i) boxes += at(m.fields, "Text Field_2_Folio_" + std::to_string(i));
    EXPECT_EQ(boxes, "DN1234");
    EXPECT_EQ(m.fields.count("Text Field_2_Folio_7"), 0u);
    EXPECT_EQ(at(m.fields, "Text_Sale_Consideration1"), "1,000");
    // A box takes a character, not a byte, and a space inside the folio takes one too.
    m = build_lr17_field_map({{"folio_number", " \xC3\x93 12 "}});
    boxes.clear();
    for (int i = 1; i <= 6; ++i) boxes += at(m.fields, "Text Field_2_Folio_" + std::to_string(i)) + "|";
    EXPECT_EQ(boxes, "\xC3\x93| |1|2|<absent>|<absent>|");
    EXPECT_EQ(at(build_lr17_field_map({{"purchase_price", "eur 1,000"}}).fields, "Text_Sale_Consideration2"),
              "eur 1,000");
    EXPECT_EQ(at(build_lr17_field_map({{"purchase_price", "\xE2\x82\xAC" "350,000"}}).fields, "Text_Sale_Consideration1"),
              "\xE2\x82\xAC" "350,000");

    // The firm's address, joined, goes to both address fields.
    m = build_lr17_field_map({{"address_line1", "1 Main St"}, {"address_line2", ""}, {"city", "Bray"}, {"eircode", "A98"}});
    EXPECT_EQ(at(m.fields, "Text_7_Address"), "1 Main St, Bray, A98");
    EXPECT_EQ(at(m.fields, "Text_LodgedByAddress"), "1 Main St, Bray, A98");

    // A purchase ticks both boxes; a sale leaves them out of the map.
    m = build_lr17_field_map({{"matter_type", "Residential Purchase"}});
    EXPECT_EQ(at(m.fields, "Check Box_1_Dealing_Trasnfer"), "Yes");
    EXPECT_EQ(at(m.fields, "Check Box_1_DocLodged_Yes"), "Yes");
    m = build_lr17_field_map({{"matter_type", "ResidentialSale"}});
    EXPECT_EQ(m.fields.count("Check Box_1_Dealing_Trasnfer"), 0u);
    EXPECT_EQ(m.fields.count("Check Box_1_DocLodged_Yes"), 0u);
    m = build_lr17_field_map({{"matter_type", "Sale"}, {"case_subject", "PURCHASE of 4 Quay St"}});
    EXPECT_EQ(at(m.fields, "Check Box_1_DocLodged_Yes"), "Yes");

    EXPECT_TRUE(build_lr17_field_map({}).fields.empty());
}

TEST(OfficialFormsLr17, DryRunListsRowsOnceAndFolioBoxesAsPairs) {
    auto empty = plan_acroform_fill({});
    EXPECT_EQ(empty.tier, "acroform");
    EXPECT_TRUE(empty.applied.empty());
    ASSERT_EQ(empty.skipped_missing_data.size(), 7u);
    EXPECT_EQ(empty.skipped_missing_data.back(), "purchase_price (no value for Text_Sale_Consideration1)");
    // The seven rows in their own order.
    for (std::size_t i = 0; i < LR17_REPORT_ROWS.size(); ++i)
        EXPECT_EQ(empty.skipped_missing_data[i], std::string(LR17_REPORT_ROWS[i].label) + " (no value for " +
                                                     std::string(LR17_REPORT_ROWS[i].field) + ")");
    EXPECT_TRUE(empty.planned.empty());
    EXPECT_TRUE(empty.skipped_needle_not_found.empty());
    EXPECT_TRUE(empty.notes.empty());

    auto r = plan_acroform_fill({{"client_name", "Ann Byrne"}, {"folio_number", "DN12"}});
    EXPECT_EQ(r.applied[0], "Text_FirstApplicant_Name \xE2\x86\x90 purchaser_name/client_name");
    int folio_one = 0;
    bool box_two = false;
    for (const auto& l : r.applied) {
        if (l.rfind("Text Field_2_Folio_1", 0) == 0) ++folio_one;
        box_two = box_two || l == "Text Field_2_Folio_2=N";
    }
    EXPECT_EQ(folio_one, 1);
    EXPECT_TRUE(box_two);
}

TEST(OfficialFormsLiveRules, ValuesLabelsAndTheDryRun) {
    const auto& lr2 = *live_rules_for("LR_FORM_2");
    const auto& lr3 = *live_rules_for("LR_FORM_3");
    EXPECT_EQ(lr2.size(), 11u);
    EXPECT_EQ(lr3.size(), 5u);
    EXPECT_EQ(live_rules_for("LR_17_3"), nullptr);

    // "from C.D. to E.F." with one or both names known.
    EXPECT_EQ(live_rule_value(lr2[4], {{"client_name", "Ann"}}), "from Ann");
    EXPECT_EQ(live_rule_value(lr2[4], {{"client_name", "Ann"}, {"vendor_name", "Pat"}}), "from Pat to Ann");
    // "TBC" and empty count as no value; "tbc" is a value.
    EXPECT_EQ(live_rule_value(lr2[3], {{"completion_date", "TBC"}}), std::nullopt);
    EXPECT_EQ(live_rule_value(lr2[3], {{"completion_date", "tbc"}}), "deed dated tbc ");
    EXPECT_EQ(live_rule_label(lr2[4]), "vendor_name+client_name \xC2\xAB" "from C.D. to E.F.\xC2\xBB");
    EXPECT_EQ(live_rule_label(lr2[1]), "property_address \xC2\xABof" + std::string(38, ' ') + "\xC2\xBB");

    // Without the template: every rule with a value is planned, with the note.
    auto plan = plan_live_injection_text("LR_FORM_3", std::nullopt, false, {{"solicitor_name", "Aoife"}});
    EXPECT_EQ(plan.tier, "live_inject");
    EXPECT_EQ(plan.planned.size(), 2u);
    EXPECT_EQ(plan.skipped_missing_data.size(), 3u);
    EXPECT_EQ(plan.notes, std::vector<std::string>{"Template not loaded \xE2\x80\x94 report is field-mapping only."});
    // With a text that lacks a needle, that rule is "not found".
    plan = plan_live_injection_text("LR_FORM_3", std::string("I am the solicitor for the applicant"), true,
                                    {{"solicitor_name", "Aoife"}});
    EXPECT_EQ(plan.planned.size(), 1u);
    EXPECT_EQ(plan.skipped_needle_not_found.size(), 1u);
    EXPECT_EQ(plan_live_injection_text("LR_17_3", std::nullopt, false, {}).notes,
              std::vector<std::string>{"No live injection rules for LR_17_3."});
}

// Each rule replaces the printed text of its form, counted space by space,
// and puts the matter's values there in its own words: with every key known
// as "V", the replacement each rule writes.
TEST(OfficialFormsLiveRules, EachRuleReplacesItsPrintedTextInItsOwnWords) {
    const auto sp = [](std::size_t n) { return std::string(n, ' '); };
    struct Case {
        std::string needle;
        std::string keys;
        std::string value;
    };
    const std::vector<Case> lr2 = {
        {"I, A.B., of", "client_name", "I, V, of"},
        {"of" + sp(69) + "make oath", "property_address", "of V make oath"},
        {"County ", "property_county", "County V"},
        {"deed dated" + sp(20), "completion_date", "deed dated V "},
        {"from C.D. to E.F.", "vendor_name+client_name", "from V to V"},
        {std::string(14, '-'), "property_address", "V"},
        {"lettered" + sp(10) + "(which", "folio_number", "lettered V (which"},
        {"I." + sp(2) + "X.Y., hereby", "solicitor_name", "I. V, hereby"},
        {", I know X.Y., who", "solicitor_name", ", I know V, who"},
        {"Sworn this the" + sp(8) + "day of" + sp(13) + ", 20" + sp(2), "date", "Sworn V, "},
        {"in the county of" + sp(49), "property_county", "in the county of V"},
    };
    const std::vector<Case> lr3 = {
        {"I " + std::string(29, '_'), "solicitor_name", "I V"},
        {"am the solicitor for", "solicitor_name", " am the solicitor for"},
        {"(insert full name and address of the applicant)", "client_name+property_address", "V, V"},
        {sp(12) + "day of" + sp(21) + ",", "completion_date", " day of V,"},
        {"Dated this" + sp(16) + "day of" + sp(24) + "20" + sp(2) + ".", "date", "Dated V."},
    };
    MergeFields every;
    for (const char* k : {"client_name", "property_address", "property_county", "completion_date", "vendor_name",
                          "folio_number", "solicitor_name", "date"})
        every[k] = "V";
    for (const auto& [code, cases] : {std::pair{"LR_FORM_2", &lr2}, std::pair{"LR_FORM_3", &lr3}}) {
        const auto& rules = *live_rules_for(code);
        ASSERT_EQ(rules.size(), cases->size()) << code;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            const Case& c = (*cases)[i];
            SCOPED_TRACE(std::string(code) + " rule " + std::to_string(i + 1));
            EXPECT_EQ(rules[i].needle, c.needle);
            EXPECT_EQ(live_rule_label(rules[i]).substr(0, c.keys.size() + 1), c.keys + " ");
            EXPECT_EQ(live_rule_value(rules[i], every), c.value);
        }
    }
}

TEST(OfficialFormsRules, FormatLabelAndStaleness) {
    struct Case {
        std::string url, ct, stored, want;
    };
    for (const auto& c : std::vector<Case>{{"https://x/a.docx", "application/pdf", "docx", "pdf"},
                                           {"https://x/a.PDF", "", "docx", "pdf"},
                                           {"https://x/a.pdf?v=2", "", "docx", "docx"},
                                           {"https://x/a.DOC", "application/msword", "docx", "doc"},
                                           {"https://x/a", "application/vnd.openxmlformats-officedocument."
                                                           "wordprocessingml.document", "pdf", "docx"},
                                           {"", "", "PDF", "pdf"},
                                           {"", "", "doc", "doc"},
                                           {"", "", "odt", "docx"}})
        EXPECT_EQ(detect_form_format(c.url, c.ct, c.stored), c.want) << c.url << " " << c.ct;

    EXPECT_EQ(fetched_version_label("LR_17_3", std::string("Tue, 07 Jan 2025 10:00:00 GMT"), "2026-03-02"),
              "LR_17_3 \xE2\x80\x94 fetched Tue, 07 Jan 2025 10:00:00 GMT");
    EXPECT_EQ(fetched_version_label("LR_17_3", std::nullopt, "2026-03-02"), "LR_17_3 \xE2\x80\x94 fetched 2026-03-02");
    // An empty Last-Modified dates nothing: the label takes the day's date.
    EXPECT_EQ(fetched_version_label("LR_17_3", std::string(), "2026-03-02"), "LR_17_3 \xE2\x80\x94 fetched 2026-03-02");

    using namespace std::chrono;
    const auto now = sys_days(year(2026) / 3 / 2) + hours(12);
    EXPECT_FALSE(is_stale("2025-03-02T12:00:00Z", now));      // exactly 365 days
    EXPECT_TRUE(is_stale("2025-03-02T11:59:59Z", now));       // and one second
    EXPECT_FALSE(is_stale("2020-01-01 10:00:00", now));       // the database's own time text
    EXPECT_FALSE(is_stale("2027-01-01T00:00:00Z", now));      // in the future
    EXPECT_FALSE(is_stale(std::nullopt, now));
}

TEST(OfficialFormsRules, WordFillValuesLetMergeFieldTokensWin) {
    PlaceholderMap map;
    map["{{client_name}}"] = {"vendor_name", "", ""};
    map["{{deceased_name}}"] = {"matter_title", "", ""};
    map["{{lender_name}}"] = {"lender", "TBC", ""};
    map["{{contract_date}}"] = {"contract_date", "Not yet fixed", ""};
    auto v = build_word_fill_values(map, {{"client_name", "Ann"}, {"vendor_name", "Pat"}, {"matter_title", "Estate"},
                                          {"contract_date", ""}});
    EXPECT_EQ(v["{{client_name}}"], "Ann");  // the merge key's own token wins
    EXPECT_EQ(v["{client_name}"], "Ann");
    EXPECT_EQ(v["{{deceased_name}}"], "Estate");
    EXPECT_EQ(v["{{lender_name}}"], "TBC");  // no lender: the fallback
    // A field's own token carries the field even while it is empty.
    EXPECT_EQ(v["{{contract_date}}"], "");
    EXPECT_EQ(v["{contract_date}"], "");
}

TEST(OfficialFormsRules, ParticularsOrderAndListing) {
    MergeFields m{{"ab", "2"}, {"a_b", "1"}, {"date", "1 March 2026"}, {"client_name", "Ann"}, {"lender", ""}};
    EXPECT_EQ(particulars_lines(m), (std::vector<std::string>{"client name: Ann", "date: 1 March 2026", "a b: 1", "ab: 2"}));
    // The page sorts the other fields by label where the schedule goes by
    // key: "a b" (a space) comes before "a1", while the key "a1" comes
    // before "a_b".
    const MergeFields label_and_key_disagree{{"a1", "x"}, {"a_b", "y"}};
    EXPECT_EQ(particulars_lines(label_and_key_disagree), (std::vector<std::string>{"a b: y", "a1: x"}));
    EXPECT_EQ(schedule_lines(label_and_key_disagree), (std::vector<std::string>{"a1: x", "a b: y"}));
    EXPECT_EQ(form_listing_text("LR Form 2", "Tailte LR Form 2 (2025)", {{"matter_reference", "R1"}, {"lender", ""}}),
              "Official form: LR Form 2 (Tailte LR Form 2 (2025))\nmatter reference: R1");
    // The listing goes by the fields' keys, not by their labels: "a1" comes
    // before "a_b" though its label "a1" sorts after "a b".
    EXPECT_EQ(form_listing_text("LR Form 2", "v1", {{"a_b", "y"}, {"a1", "x"}, {"b", ""}}),
              "Official form: LR Form 2 (v1)\na1: x\na b: y");
    EXPECT_TRUE(matter_type_gets_engagement_notice("commercial_property"));
    EXPECT_FALSE(matter_type_gets_engagement_notice("will_estate_planning"));
}

// A new matter gets the engagement notice when it is a property transaction
// or an estate sale, and no other.
TEST(OfficialFormsRules, TheEngagementNoticeGoesWithPropertyAndEstateSaleMatters) {
    struct Case {
        const char* matter_type;
        bool notice;
    };
    for (const auto& c : std::vector<Case>{{"residential_purchase", true},
                                           {"residential_sale", true},
                                           {"purchase_and_sale", true},
                                           {"remortgage_transfer", true},
                                           {"probate_estate_sale", true},
                                           {"probate_administration", false},
                                           {"will_estate_planning", false},
                                           {"litigation_general", false},
                                           {"commercial_property", true},
                                           {"family_law", false},
                                           {"other", false}})
        EXPECT_EQ(matter_type_gets_engagement_notice(c.matter_type), c.notice) << c.matter_type;
}

TEST(OfficialFormsRules, CountyFromAnAddress) {
    struct Case {
        std::string in;
        std::optional<std::string> want;
    };
    for (const auto& c : std::vector<Case>{{"12 Main Street, Co. Wicklow", "Wicklow"},
                                           {"Main Street, Navan, Co Meath", "Meath"},
                                           {"Unit 4, Kilcoole, County Dublin", "Dublin"},
                                           {"1 The Square, Ennis, clare", "Clare"},
                                           {"1 Tesco Road, Dublin 4", std::nullopt},
                                           {"4 Quay St, Bray", std::nullopt},
                                           {"", std::nullopt}})
        EXPECT_EQ(tb::text::county_from_address(c.in), c.want) << c.in;
}

// Injected text replaces whole placeholders only, never a piece of the form's
// own printed words or rules.
TEST(OfficialFormsRules, NeedlesStandWhole) {
    using tb::docgen::find_whole;
    constexpr auto npos = std::string_view::npos;
    const std::string county = "County ";
    EXPECT_EQ(find_whole("Kildare County Council", county), npos);
    EXPECT_EQ(find_whole("County of Dublin", county), npos);
    EXPECT_NE(find_whole("County ______", county), npos);
    EXPECT_NE(find_whole("in the County     here", county), npos);
    const std::string rule(14, '-');
    EXPECT_EQ(find_whole(std::string(40, '-'), rule), npos);
    EXPECT_NE(find_whole("address: " + rule + " end", rule), npos);
    EXPECT_EQ(find_whole("Dear {{client_name}},", "{client_name}"), npos);
    EXPECT_NE(find_whole("Dear {client_name},", "{client_name}"), npos);
    EXPECT_NE(find_whole("Dear {{client_name}},", "{{client_name}}"), npos);
    EXPECT_EQ(find_whole("CLIENTS", "CLIENT"), npos);
    EXPECT_NE(find_whole("I, A.B., of the parish", "I, A.B., of"), npos);
    EXPECT_EQ(find_whole("VI, A.B., of", "I, A.B., of"), npos);
}
