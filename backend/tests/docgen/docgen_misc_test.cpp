/*
 * Checks the document-generation functions: wording of money, dates and codes, placeholder
 * filling, letter headings and previews, merge-field grouping, summary lists, export archives,
 * Word building and export footers. Most tests walk a table of inputs with expected outputs and
 * stream the input or a case name into the failure message. Generated files are judged by reading
 * them back: archives through entry listings or libzip, Word files through pugixml or by running
 * detect, fill and extract in turn. The tests share no fixture and depend on no order; the one
 * that changes the process time zone puts the old one back as its last step.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "docgen/docgen_test_util.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/docgen/merge_fields.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/summary_lists.hpp"
#include "services/docgen/text_render.hpp"
#include "support/zip_files.hpp"

using namespace tb::docgen;
using namespace tb::docgen::testing;

TEST(DocgenMoney, DocumentsGroupThousandsAsTheAmountStands) {
    // Commas go into the whole-number digits alone: 1234567.5 becomes €1,234,567.5, its single
    // decimal neither padded nor rounded, and 999.99 is too short to group. A minus moves in front
    // of the euro sign, and an empty amount leaves the bare sign.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"485000.00", "€485,000.00"}, {"1234567.5", "€1,234,567.5"}, {"999.99", "€999.99"}, {"1000.00", "€1,000.00"},
        {"-48500.00", "-€48,500.00"}, {"0.00", "€0.00"}, {"100000", "€100,000"}, {"", "€"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(euro_text(in), out) << in;
}

// Where a document's kind prints money plain: the decimal as it stands.
TEST(DocgenMoney, PlainMoneyIsTheEuroSignAndTheDecimalAsItStands) {
    // Here the sign is simply put in front, so a minus ends up after it: -3.20 gives €-3.20, where
    // euro_text would lead with the minus. No commas are added, however long the number.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"485000.00", "€485000.00"}, {"-3.20", "€-3.20"}, {"0.00", "€0.00"}, {"1234567.89", "€1234567.89"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(euro_plain(in), out) << in;
}

TEST(DocgenWords, FieldsGiveVariantsAndThePlaceWhole) {
    // Underscores vanish and the letter after each one is capitalised, as is the first, so
    // post_completion gives PostCompletion. An empty code gives an empty name.
    const std::vector<std::pair<const char*, const char*>> variants = {
        {"residential_purchase", "ResidentialPurchase"}, {"post_completion", "PostCompletion"},
        {"other", "Other"}, {"civil_partnership", "CivilPartnership"}, {"", ""}};
    for (const auto& [in, out] : variants) EXPECT_EQ(variant_name(in), out) << in;
    // The comma and space are written whether or not both sides are filled. A missing county
    // leaves "Ennis, " and two missing parts leave just the separator; nothing is trimmed.
    EXPECT_EQ(city_and_county("Ennis", "Co. Clare"), "Ennis, Co. Clare");
    EXPECT_EQ(city_and_county("Ennis", ""), "Ennis, ");
    EXPECT_EQ(city_and_county("", "Cork"), ", Cork");
    EXPECT_EQ(city_and_county("", ""), ", ");
}

TEST(DocgenWords, DatesPrintInWordsAndOtherTextAsItStands) {
    // The day loses its leading zero, and a time after a "T" or a space is dropped. The calendar
    // is checked too: 2024-02-29 converts because 2024 is a leap year, while 2026-02-30 comes back
    // as typed. A tenth character followed by another digit, as in 2026-02-201, also stops the
    // conversion.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2026-02-20", "20 February 2026"}, {"2026-07-01", "1 July 2026"}, {"2024-02-29", "29 February 2024"},
        {"2026-03-05T10:00:00Z", "5 March 2026"}, {"2026-03-05 10:00", "5 March 2026"},
        // Not a date: printed as given.
        {"TBC", "TBC"}, {"", ""}, {"2026-02-30", "2026-02-30"}, {"20/02/2026", "20/02/2026"},
        {"2026-2-20x", "2026-2-20x"}, {"2026-02-201", "2026-02-201"}, {"end of March", "end of March"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(date_words(in), out) << in;
}

TEST(DocgenWords, CodesPrintAsWords) {
    // Only the first word gets a capital. Runs of underscores count as one gap and those at the
    // edges vanish, so "_odd__code_" gives "Odd code" with no stray blanks.
    EXPECT_EQ(code_words("residential_purchase"), "Residential purchase");
    EXPECT_EQ(code_words("pending_fulfilment"), "Pending fulfilment");
    EXPECT_EQ(code_words("_odd__code_"), "Odd code");
    EXPECT_EQ(code_words(""), "");
}

TEST(DocgenRender, PlaceholdersValuesFallbacksAndUnresolved) {
    ValueMap values = {{"client_name", "Niamh"}, {"purchase_price", "€350,000"}, {"empty", ""}};
    // In each mapping the first member names the field to look up and the second is the fallback
    // text. {{lender}} points to a field with no value and so shows its fallback; {{missing}} has
    // neither.
    PlaceholderMap map = {{"{{buyer}}", {"client_name", "", ""}},
                          {"{{lender}}", {"lender_name", "the lender", ""}},
                          {"{{missing}}", {"nothing", "", ""}},
                          {"%%client%%", {"client_name", "", ""}}};
    // {Purchase Price} is not in the map, yet it finds purchase_price once lowered and joined with
    // an underscore. {{missing}} and [empty] both print nothing, which leaves the three spaces
    // before the last "Niamh" in the expected text. A field that exists but is blank counts as
    // unresolved, just like one that does not exist.
    auto r = render_placeholders("{{buyer}}/{{buyer}} {Purchase Price} {{lender}} {{missing}} [empty] %%client%%",
                                 values, map, std::nullopt);
    EXPECT_EQ(r.text, "Niamh/Niamh €350,000 the lender   Niamh");
    // Each token is listed once, by its whole form.
    EXPECT_EQ(r.unresolved, (std::vector<std::string>{"{{missing}}", "[empty]"}));

    // An empty string as the last argument is not the same as nullopt: the output is empty and no
    // token is reported, although {{buyer}} has a value.
    auto d = render_placeholders("{{buyer}}", values, map, std::string());
    EXPECT_EQ(d.text, "");
    EXPECT_TRUE(d.unresolved.empty());
}

// A mapped token the tokeniser does not know is still filled from its
// field, else its fallback, else listed; a value is pasted as it stands and
// never filled again, wherever the token inside it stands.
TEST(DocgenRender, UnknownDelimitersAndValuesHoldingTokens) {
    // The values of outer and self are themselves tokens, so a second reading of the output would
    // show: outer would turn into "Seán" instead of staying "{{inner}}".
    const ValueMap values = {
        {"client_name", "Niamh"}, {"outer", "{{inner}}"}, {"inner", "Seán"}, {"self", "{{self}}"}};
    const PlaceholderMap map = {{"%%lender%%", {"lender_name", "the lender", ""}},
                                {"%%agent%%", {"agent_name", "", ""}},
                                {"%%client%%", {"client_name", "x", ""}}};
    struct Case {
        std::string body, text;
        std::vector<std::string> unresolved;
    };
    // The two rows with outer and inner in opposite orders belong together. Replacing one token
    // after another over the whole text would fill the pasted "{{inner}}" in one order and miss it
    // in the other; here it stays as pasted in both. In the first row %%agent%% stands twice,
    // prints nothing twice and is reported once.
    for (const auto& c : std::vector<Case>{
             {"%%client%%, %%lender%% and %%agent%% %%agent%%", "Niamh, the lender and  ", {"%%agent%%"}},
             {"{{nothing}} %%agent%%", " ", {"{{nothing}}", "%%agent%%"}},
             {"{{outer}} / {{inner}}", "{{inner}} / Seán", {}},
             {"{{inner}} / {{outer}}", "Seán / {{inner}}", {}},
             {"{{self}}%%client%%", "{{self}}Niamh", {}},
             {"[[outer]] [outer]", "{{inner}} {{inner}}", {}},
         }) {
        const auto r = render_placeholders(c.body, values, map, std::nullopt);
        EXPECT_EQ(r.text, c.text) << c.body;
        EXPECT_EQ(r.unresolved, c.unresolved) << c.body;
    }
}

// Braces or brackets round nothing but blanks name no field, and a brace
// with no partner is only a brace: what the writer typed stays in the letter
// as typed, in a text template and in a Word file alike, while the real
// placeholders beside it fill as ever, split over Word runs or not.
TEST(DocgenRender, TextThatNamesNoFieldStaysAsTyped) {
    const ValueMap values = {{"client_name", "Niamh"}};
    struct Case {
        std::string body, text;
        std::vector<std::string> unresolved;
    };
    // The byte escapes are the UTF-8 forms of the angle quotes « and ». The row "{{} {client
    // name}" checks that an opener without its full closer does not swallow the field after it,
    // and the last row that a blank pair stays while a named but unknown field is removed and
    // reported.
    for (const auto& c : std::vector<Case>{
             {"a {{}} b", "a {{}} b", {}},
             {"a { } b {{ }} c {{{}}} d", "a { } b {{ }} c {{{}}} d", {}},
             {"Tick [ ] or [[ ]] or << >> or \xC2\xAB \xC2\xBB", "Tick [ ] or [[ ]] or << >> or \xC2\xAB \xC2\xBB", {}},
             {"}} and } without an opener, a lone { left open", "}} and } without an opener, a lone { left open", {}},
             {"{{}}{{client_name}}", "{{}}Niamh", {}},
             {"{ }{Client Name} }}", "{ }Niamh }}", {}},
             {"{{} {client name}", "{{} Niamh", {}},
             {"{{}} {{missing}} [ ]", "{{}}  [ ]", {"{{missing}}"}},
         }) {
        // With an empty map a token is resolved by its own name, so {Client Name} still reaches
        // client_name. An unknown name such as {{missing}} prints nothing.
        const auto r = render_placeholders(c.body, values, {}, std::nullopt);
        EXPECT_EQ(r.text, c.text) << c.body;
        EXPECT_EQ(r.unresolved, c.unresolved) << c.body;

        // The same text in a Word file, one character to a run.
        std::vector<std::string> chars;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so it joins the entry before
        // it; split apart, « would become two runs of broken text. chars.back() needs an earlier
        // entry, which holds because each body starts with an ASCII character.
        for (char ch : c.body)
            if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) chars.back() += ch;
            else chars.emplace_back(1, ch);
        std::string runs;
        // Many runs hold a single blank, and without xml:space="preserve" that blank may be
        // dropped on reading. Escaping is needed for the "<<" and ">>" row, which would otherwise
        // break the XML.
        for (const auto& ch : chars) runs += "<w:r><w:t xml:space=\"preserve\">" + xml_escape(ch) + "</w:t></w:r>";
        const std::string docx = make_docx("<w:p>" + runs + "</w:p>");
        TokenMap tokens;
        // The value is looked up by the normalised key but stored under the raw token, because the
        // filler replaces text as it was typed. A token without a value is mapped to an empty
        // string, which matches what render_placeholders prints for it. Were a blank pair such as
        // "{{}}" detected as a placeholder, it would be emptied here and the comparison below
        // would fail.
        for (const auto& d : detect_docx_placeholders(docx)) {
            auto it = values.find(d.normalised_key);
            tokens[d.raw_token] = it == values.end() ? "" : it->second;
        }
        auto filled = fill_docx_template(docx, tokens);
        ASSERT_TRUE(filled.ok()) << c.body;
        auto text = extract_docx_text(filled.value());
        ASSERT_TRUE(text.ok()) << c.body;
        EXPECT_EQ(text.value(), c.text) << c.body;
    }
}

// A tool's own text is read once: each known "{{key}}" takes its value as
// typed, and nothing put in is read again, so a value holding another
// field's token (an address with "{{purchasers}}" in it) prints as typed.
TEST(DocgenRender, NamedFieldsFillInOnePass) {
    // A second reading would show in these values: late would unfold through property into
    // purchasers, and self would still hold its own token after any number of passes.
    const NamedFields fields = {{"property", "1 {{purchasers}} Row"}, {"purchasers", "Ann and Seán"},
                                {"self", "{{self}}"}, {"late", "{{property}}"}, {"empty", ""}};
    // Keys must match to the letter between double braces, so "{{ property }}" with inner blanks
    // and "{property}" with single braces stay as typed. In "{{{purchasers}}}" the inner pair is
    // taken and one brace is left on either side. An opener without its full closer is plain text,
    // also at the very end of the string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Re: Sale of {{property}} to {{purchasers}}", "Re: Sale of 1 {{purchasers}} Row to Ann and Seán"},
        {"{{late}} / {{property}}", "{{property}} / 1 {{purchasers}} Row"},
        {"{{self}} {{self}}", "{{self}} {{self}}"},
        {"{{unknown}} and {{ property }} {property}", "{{unknown}} and {{ property }} {property}"},
        {"{{purchasers}}", "Ann and Seán"},
        {"{{purchasers}} at the start, the end: {{self}}", "Ann and Seán at the start, the end: {{self}}"},
        {"{{purchasers}}{{empty}}{{purchasers}}", "Ann and SeánAnn and Seán"},
        {"{{{purchasers}}}", "{Ann and Seán}"},
        {"unclosed {{purchasers and {{", "unclosed {{purchasers and {{"},
        {"{{purchasers}", "{{purchasers}"},
        {"no fields here", "no fields here"},
        {"", ""},
    };
    for (const auto& [tmpl, want] : cases) EXPECT_EQ(replace_named_fields(tmpl, fields), want) << tmpl;
    // The dropping of empty parts comes first and the fill is the same.
    EXPECT_EQ(fill_named_fields("Re: {{property}}", fields), "Re: 1 {{purchasers}} Row");
}

TEST(DocgenRender, SnapshotHeadingAndPreview) {
    // The first two maps hold the same pairs written in opposite order and must hash alike; the
    // third differs in one value and must not.
    ValueMap a = {{"b", "2"}, {"a", "1"}}, b = {{"a", "1"}, {"b", "2"}}, c = {{"a", "1"}, {"b", "3"}};
    EXPECT_EQ(compute_field_snapshot_hash(a), compute_field_snapshot_hash(b));
    EXPECT_NE(compute_field_snapshot_hash(a), compute_field_snapshot_hash(c));
    EXPECT_EQ(compute_field_snapshot_hash({}), hash_hex(siphash13("")));
    // The hashed bytes are the key, 0xff, the value, 0xff. That byte does not occur in valid
    // UTF-8, so key "ab" with value "c" cannot run together into the same bytes as "a" with "bc".
    // The literal is written in two pieces because a hex escape takes in the hex digits that
    // follow it, and "\xff1" would be read as one escape.
    EXPECT_EQ(compute_field_snapshot_hash({{"a", "1"}}), hash_hex(siphash13("a\xff" "1\xff")));

    // The heading and a blank line are added for the "pre_action_wp" key. A body that already
    // opens with WITHOUT PREJUDICE is left alone, which keeps the words from appearing twice, and
    // another key leaves the body unchanged.
    EXPECT_EQ(without_prejudice_heading("pre_action_wp", "Dear Sir"), "WITHOUT PREJUDICE SAVE AS TO COSTS\n\nDear Sir");
    EXPECT_EQ(without_prejudice_heading("pre_action_wp", "WITHOUT PREJUDICE x"), "WITHOUT PREJUDICE x");
    EXPECT_EQ(without_prejudice_heading("other", "Dear Sir"), "Dear Sir");

    auto page = build_preview_page("<script>\"x\"</script>", "H&M", "F");
    // Double quotes stay as typed in the page body, while html_escape, checked further down, turns
    // them into entities. The heading argument is escaped as well.
    EXPECT_NE(page.find("<div>&lt;script&gt;\"x\"&lt;/script&gt;</div>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"header\">H&amp;M</div>"), std::string::npos);
    // The page's own markup accounts for these 8 line breaks. The marked body below has two of its
    // own, which makes 10 there: line breaks in a body are passed on as line breaks and not turned
    // into tags.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 8);
    // A line wholly in bold marks: escaped as written, or bold without its marks.
    const std::string marked_body = "**A & B**\nplain **x**\n****";
    // Marks count only when they enclose a whole line with something between them. "plain **x**"
    // has text outside the marks and "****" has nothing inside, so both print as typed in either
    // mode.
    for (const auto& [marked, shown] :
         {std::pair{MarkedLines::as_written, "<div>**A &amp; B**\nplain **x**\n****</div>"},
          std::pair{MarkedLines::shown_bold, "<div><strong>A &amp; B</strong>\nplain **x**\n****</div>"}}) {
        const std::string p = build_preview_page(marked_body, "H", "F", marked);
        EXPECT_NE(p.find(shown), std::string::npos) << p;
        EXPECT_EQ(std::count(p.begin(), p.end(), '\n'), 10) << p;
    }
    EXPECT_EQ(xml_escape("<a href='x'>&\""), "&lt;a href=&apos;x&apos;&gt;&amp;&quot;");
    // The previews write an apostrophe as typed ("O'Brien").
    EXPECT_EQ(html_escape("O'Brien <\"&\">"), "O'Brien &lt;&quot;&amp;&quot;&gt;");
}

TEST(DocgenMergeFields, GroupsByName) {
    // Several rows pin the order of the rules. undertaking_address goes to firm although it names
    // an undertaking, requisition_deadline to deadlines, property_price to financial and
    // matter_seller to property. Matching is by case, so CLIENT_NAME falls to other. Moving a rule
    // in merge_field_group can shift such keys without touching the simpler ones.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"firm_name", "firm"},           {"firm", "firm"},
        {"address_line1", "firm"},       {"property_address", "firm"},
        {"city", "other"},               {"county", "other"},
        {"eircode", "other"},
        {"phone", "firm"},               {"email", "firm"},
        {"client_phone", "matter"},      {"outstanding_undertakings", "undertakings"},
        {"overdue_deadlines", "deadlines"}, {"requisitions_summary", "requisitions"},
        {"balance_due", "financial"},    {"purchase_price", "financial"},
        {"stamp_duty_amount", "financial"}, {"mortgage_lender", "other"},
        {"completion_date", "other"},    {"deadline_price", "deadlines"},
        {"seller_names", "property"},    {"property_county", "property"},
        {"matter_reference", "matter"},  {"client_name", "matter"},
        {"CLIENT_NAME", "other"},        {"fir", "other"},
        {"buyer_names", "property"},     {"upcoming_deadlines", "deadlines"},
        // Only the whole keys phone and email; a longer one falls through.
        {"phone_number", "other"},       {"work_email", "other"},
        // The earlier rule decides where two could.
        {"Firm_name", "other"},          {"undertaking_address", "firm"},
        {"requisition_deadline", "deadlines"}, {"property_price", "financial"},
        {"loan_amount", "financial"},    {"matter_seller", "property"},
        {"client_matter", "matter"},
    };
    for (auto& [key, group] : cases) EXPECT_EQ(merge_field_group(key), group) << key;

    // The second argument maps group codes to the names shown and stands in for the default table.
    // property_county belongs to the property group, which this table lacks, so it is shown under
    // "Other" rather than dropped.
    auto fields = classify_merge_fields({{"property_county", "Kerry"}, {"firm_name", "K&P"}},
                                        {{"firm", "Firm & branding"}});
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].label, "property county");
    EXPECT_EQ(fields[0].group, "Other");  // table without "property"
    EXPECT_EQ(fields[0].source, "matter");
    EXPECT_EQ(fields[1].group, "Firm & branding");
    EXPECT_TRUE(classify_merge_fields({}).empty());
    // Entries follow the map's order, unsorted; a label only loses its
    // underscores (capitals and edge spaces stay).
    auto kept = classify_merge_fields({{"buyer_names", "y"}, {"_seller_ Name_", "x"}});
    // Each underscore turns into exactly one space: "_seller_ Name_" has an underscore next to a
    // typed blank, which leaves two spaces in the middle and one at either edge.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].key, "buyer_names");
    EXPECT_EQ(kept[1].label, " seller  Name ");
    EXPECT_EQ(kept[1].group, "Property");
    EXPECT_EQ(kept[1].value, "x");
}

TEST(DocgenSummary, DeadlinesAndLists) {
    // Fixing today makes the window countable: 2025-04-01 is 28 days ahead and is listed as
    // upcoming, 2025-04-02 is 29 days ahead and is not.
    const std::string today = "2025-03-04";
    // "2025-3-1" is still read as a date without its zeros and is overdue. "03/01/2025" and a
    // missing date cannot be placed in time, so they stay out of the overdue list and are shown as
    // upcoming, the missing one with a dash. A completed deadline is not overdue, however old its
    // date.
    std::vector<DeadlineItem> ds = {
        {"Late", "2025-03-03", std::nullopt, "pending"},
        {"Unpadded", "2025-3-1", std::nullopt, "pending"},
        {"Done", "2025-03-03", std::nullopt, "completed"},
        {"Moved", "2025-03-03", "2025-03-11", "postponed"},
        {"Slashes", "03/01/2025", std::nullopt, "pending"},
        {"Undated", std::nullopt, std::nullopt, "pending"},
        {"Six", "2025-04-01", std::nullopt, "pending"},
        {"Seven", "2025-04-02", std::nullopt, "pending"},
    };
    EXPECT_EQ(format_overdue_deadlines(ds, today), "- Late (2025-03-03)\n- Unpadded (2025-3-1)");
    EXPECT_EQ(format_upcoming_deadlines(ds, today),
              "- Done (2025-03-03)\n- Moved (2025-03-03)\n- Slashes (03/01/2025)\n- Undated (\xE2\x80\x94)\n- Six (2025-04-01)");
    // A new date moves a deadline whatever its status says: one still
    // "pending" but moved to next week is upcoming, under its old due date.
    const std::vector<DeadlineItem> moved_pending = {{"Rates", "2025-03-03", "2025-03-11", "pending"}};
    EXPECT_EQ(format_overdue_deadlines(moved_pending, today), "");
    EXPECT_EQ(format_upcoming_deadlines(moved_pending, today), "- Rates (2025-03-03)");
    // A search leaves the list once it is received. One that came back with issues_found still
    // counts as outstanding.
    EXPECT_EQ(format_outstanding_searches({{"Planning", "ordered"}, {"Rates", "received"}, {"Roads", "issues_found"}}),
              "- Planning\n- Roads");
    EXPECT_EQ(format_outstanding_searches({}), "");
    // Breached, waived and expired undertakings stay outstanding; fulfilled and discharged ones do
    // not. The discharged one is in neither result, since the second list takes the fulfilled
    // status alone. A missing due date prints as a dash.
    std::vector<UndertakingItem> us = {{"Discharge", "2025-05-01", "breached"},
                                       {"Lodge", std::nullopt, "fulfilled"},
                                       {"Pay", std::nullopt, "waived"},
                                       {"Old", std::nullopt, "discharged"},
                                       {"Lapsed", "2024-12-31", "expired"}};
    EXPECT_EQ(format_outstanding_undertakings(us),
              "- Discharge (due 2025-05-01)\n- Pay (due \xE2\x80\x94)\n- Lapsed (due 2024-12-31)");
    EXPECT_EQ(format_fulfilled_undertakings(us), "- Lodge");
    // "Roads" is of a checklist never saved: pending, but raised with nobody.
    std::vector<RequisitionItem> rs = {{"Title deeds", "answered", true}, {"Planning", "pending", false},
                                       {"Rates", "raised", true}, {"Roads", "pending", false, false}};
    // Planning and Roads have the same status and the same third member, so what keeps Roads out
    // is the false given as its fourth. Planning leaves that member to its default and is listed.
    // Title deeds drops out because it is answered.
    EXPECT_EQ(format_outstanding_replies(rs), "- Planning\n- Rates");
    // The third member decides here: Planning and Roads have false there and are left out, and the
    // status of the others follows in square brackets.
    EXPECT_EQ(format_requisitions_summary(rs), "- Title deeds [answered]\n- Rates [raised]");

    // Keys in the second argument are left out, and so are fields with empty values, which leaves
    // one of three. The value comes back already escaped, so escaping it again when it is placed
    // in markup would print "&amp;" to the reader.
    auto ps = collect_particulars({{"vendor_name", "A & B"}, {"empty", ""}, {"client_name", "x"}}, {"client_name"});
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].label, "vendor name");
    EXPECT_EQ(ps[0].value, "A &amp; B");
}

TEST(DocgenExportZip, ManifestLastAndErrors) {
    ExportEntries entries = {{"report.pdf", std::string(200000, 'x')}, {"letter.docx", "doc"}};
    // The manifest is compared as an exact string, which works because its keys come out in
    // alphabetical order and the file names in entry order. The ManifestVersion chosen also
    // decides the key: catalogue writes catalog_version, rules writes rules_version.
    auto manifest = build_export_manifest("m-1", "deadline-diary", entries, ManifestVersion::catalogue("2026.1"));
    EXPECT_EQ(manifest,
              R"({"catalog_version":"2026.1","files":["report.pdf","letter.docx"],"matter_id":"m-1","tool":"deadline-diary"})");
    // The builder also takes bare file names in place of entries. Without files the "files" list
    // is still written, as an empty array.
    EXPECT_EQ(build_export_manifest("m", "inheritance-tax", std::vector<std::string>{}, ManifestVersion::rules("2026.2")),
              R"({"files":[],"matter_id":"m","rules_version":"2026.2","tool":"inheritance-tax"})");
    auto zip = build_export_zip(entries, manifest);
    ASSERT_TRUE(zip.ok());
    EXPECT_EQ(entry_names(zip.value()), (std::vector<std::string>{"report.pdf", "letter.docx", "manifest.json"}));
    EXPECT_EQ(nlohmann::json::parse(entry(zip.value(), "manifest.json"))["files"].size(), 2u);
    EXPECT_EQ(entry(zip.value(), "report.pdf").size(), 200000u);

    // An export without files is not an error: the archive then holds the manifest alone.
    auto only = build_export_zip({}, build_export_manifest("m", "t", ExportEntries{}, ManifestVersion::catalogue("1")));
    ASSERT_TRUE(only.ok());
    EXPECT_EQ(entry_names(only.value()), std::vector<std::string>{"manifest.json"});

    // Two entries of one name are refused as a whole instead of one replacing the other, since the
    // manifest would list a name twice that an unzip tool could write only once.
    auto dup = build_export_zip({{"a.pdf", "1"}, {"a.pdf", "2"}}, "{}");
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.error().message(), "invalid Zip archive: Duplicate filename");
    // The manifest's own name is taken, so a file called manifest.json cannot be exported beside
    // it. A name with a path that climbs out of its folder fails as well.
    EXPECT_FALSE(build_export_zip({{"manifest.json", "x"}}, "{}").ok());
    EXPECT_FALSE(build_export_zip({{"../evil.pdf", "x"}}, "{}").ok());
}

// A name that is no file name is refused in words before the writer sees it:
// the writer would cut a name at its NUL and store an entry the manifest
// does not list.
TEST(DocgenExportZip, ANameThatIsNoFileNameIsRefusedInWords) {
    const std::string control = "An export entry name holds a control character, so it is not a plain file name";
    struct Case {
        std::string name, error;
    };
    // The explicit length 7 keeps the NUL and what follows it in the string; built from the bare
    // literal it would end after "a" and the row would test an ordinary name. DEL (0x7f) is
    // refused too, although it lies above the printable characters and a check for codes below
    // 0x20 would miss it.
    for (const auto& c : std::vector<Case>{{"", "An export entry has no file name"},
                                           {std::string("a\0b.pdf", 7), control},
                                           {"line\nbreak.pdf", control},
                                           {"tab\t.pdf", control},
                                           {"del\x7f.pdf", control}}) {
        auto zip = build_export_zip({{c.name, "x"}}, "{}");
        ASSERT_FALSE(zip.ok()) << c.name;
        EXPECT_EQ(zip.error().kind(), tb::AppError::Kind::Validation) << c.name;
        EXPECT_EQ(zip.error().detail(), c.error) << c.name;
    }
}

TEST(DocgenExportZip, EveryEntryCarriesTheOneUtcMomentWhateverTheLocalZone) {
    const char* was = std::getenv("TZ");
    // The text is copied at once because the setenv calls below may invalidate the pointer from
    // getenv. After this line the pointer serves only to tell whether TZ was set.
    const std::string kept = was ? was : "";
    // The date and time fields of a zip entry name no zone, so a local time written there would
    // change with TZ. Asia/Kolkata lies five and a half hours from UTC, which also covers offsets
    // that are not whole hours.
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ before the archive is built; some conversion
        // functions need not reread it by themselves.
        tzset();
        const std::time_t before = std::time(nullptr);
        auto zip = build_export_zip({{"a.pdf", "1"}, {"b.xlsx", "2"}}, "{}");
        const std::time_t after = std::time(nullptr);
        ASSERT_TRUE(zip.ok()) << zone;
        const auto times = tbtest::zip_entry_times(zip.value());
        // Two files and the manifest.
        ASSERT_EQ(times.size(), 3u) << zone;
        for (std::time_t t : times) {
            // One moment serves the whole archive. A clock read separately for each entry could
            // differ between them when the build crosses a time step.
            EXPECT_EQ(t, times.front()) << zone;
            // The stored fields have two-second steps.
            EXPECT_GE(t, before - 2) << zone;
            // The upper bound needs no slack, because the two-second step may put a stored time
            // before the real one but not after it.
            EXPECT_LE(t, after) << zone;
        }
    }
    // A TZ that was not set is removed again and not set to an empty string, which the C library
    // would take as UTC instead of the system's own zone.
    if (was) setenv("TZ", kept.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// Every entry, the manifest included, is Deflate-compressed, unencrypted and
// written without the large-file extension, so any unzip tool opens it.
TEST(DocgenExportZip, EveryEntryIsDeflatedPlainAndSmallFileForm) {
    const std::string report(300000, 'r');
    auto zip = build_export_zip({{"report.pdf", report}, {"note.txt", "short"}}, R"({"files":[]})");
    ASSERT_TRUE(zip.ok());
    const std::string& bytes = zip.value();

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It still belongs to the string inside the result,
    // which therefore has to outlive the open archive.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    ASSERT_NE(src, nullptr);
    // Once opened, the archive owns the source, so closing the archive releases both and the
    // source is not freed separately.
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr) << zip_error_strerror(&error);
    ASSERT_EQ(zip_get_num_entries(za, 0), 3);
    // "note.txt" holds five bytes, where Deflate gains nothing, and it must still be marked as
    // Deflate: the method does not depend on the size of the content.
    for (zip_uint64_t i = 0; i < 3; ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << st.name;
        EXPECT_EQ(st.encryption_method, ZIP_EM_NONE) << st.name;
    }
    zip_stat_t big;
    // Looked up by name, because the compression ratio says something only for the 300000 repeated
    // bytes of the report.
    ASSERT_EQ(zip_stat(za, "report.pdf", 0, &big), 0);
    EXPECT_LT(big.comp_size, big.size / 10);  // compressed, not merely stored
    zip_close(za);
    zip_error_fini(&error);

    // "Version needed to extract" in each central header: 45 would mark the
    // large-file (ZIP64) form.
    int headers = 0;
    // This signature opens each central directory header, and the version needed sits at offset 6,
    // stored as ten times the version, so 45 means 4.5. Its low byte is enough, and the cast keeps
    // it from turning negative. The count of 3 afterwards shows that the scan met the real headers
    // and no chance match in compressed data.
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        const unsigned needed = static_cast<unsigned char>(bytes[at + 6]);
        EXPECT_LT(needed, 45u) << "entry " << headers;
        ++headers;
    }
    EXPECT_EQ(headers, 3);
}

TEST(DocgenDocx, TextDocxHasLetterheadAndBodyLines) {
    // The county, Kerry, is given but does not appear in the printed address, which is made of
    // street, city and Eircode. The empty second line and the empty contact fields leave no
    // paragraph and no extra comma.
    DocLetterhead lh{"Ó Briain & Co", "1 Main St", "", "Tralee", "Kerry", "V92 X1Y2", "", "", "Not advice."};
    auto r = build_text_docx("Will", "Line one\r\nLine two\r\n", lh);
    ASSERT_TRUE(r.ok());
    auto xml = entry(r.value(), "word/document.xml");
    pugi::xml_document doc;
    ASSERT_EQ(doc.load_string(xml.c_str()).status, pugi::status_ok);
    std::vector<std::string> paras;
    for (auto p : doc.document_element().child("w:body").children("w:p"))
        paras.push_back(p.child("w:r").child("w:t").text().get());
    // The line break that ends the body adds no paragraph of its own: the empty one after "Line
    // two" is the gap before the closing text. The earlier empty one parts the letterhead from the
    // title.
    EXPECT_EQ(paras, (std::vector<std::string>{"Ó Briain & Co", "1 Main St, Tralee V92 X1Y2", "", "Will", "Line one",
                                               "Line two", "", "Not advice."}));
    // Page sizes are in twentieths of a point, and 11906 by 16838 is A4 upright.
    EXPECT_NE(xml.find("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"), std::string::npos);

    // The address line as it stands, a part left empty leaving its comma or
    // space: the city and the Eircode always follow the address lines.
    struct Case {
        std::optional<std::string> line2;
        std::string city, eircode, printed;
    };
    for (const auto& c : std::vector<Case>{{"Blennerville", "Tralee", "V92 X1Y2", "1 Main St, Blennerville, Tralee V92 X1Y2"},
                                           {std::nullopt, "", "V92 X1Y2", "1 Main St,  V92 X1Y2"},
                                           {std::nullopt, "Tralee", "", "1 Main St, Tralee "}}) {
        DocLetterhead h = lh;
        h.address_line2 = c.line2;
        h.city = c.city;
        h.eircode = c.eircode;
        auto d = build_text_docx("T", "", h);
        ASSERT_TRUE(d.ok());
        pugi::xml_document x;
        ASSERT_EQ(x.load_string(entry(d.value(), "word/document.xml").c_str()).status, pugi::status_ok);
        // The first paragraph is the firm's name and the second the address line, hence the single
        // step forward.
        auto second = x.document_element().child("w:body").children("w:p").begin();
        ++second;
        EXPECT_EQ(std::string(second->child("w:r").child("w:t").text().get()), c.printed);
    }

    // The first address line decides whether the address is printed at all. With it cleared the
    // city disappears too, although it is still set.
    lh.address_line1.clear();
    auto no_addr = build_text_docx("T", "", lh);
    ASSERT_TRUE(no_addr.ok());
    EXPECT_EQ(entry(no_addr.value(), "word/document.xml").find("Tralee"), std::string::npos);
}

// Each paragraph as Word reads it back: one run, its text, size (half-points,
// 0 for the document default), weight, slant and place, under one A4 section.
TEST(DocgenDocx, EveryParagraphKeepsItsSizeWeightAndPlaceOnTheHousePage) {
    // The defaults describe a plain body paragraph, so a row such as {"Body"} states a full look:
    // default size, not bold, not italic, not centred. The defaulted comparison takes in all five
    // fields.
    struct Para {
        std::string text;
        int size = 0;
        bool bold = false, italic = false, centred = false;
        bool operator==(const Para&) const = default;
    };
    // Returns the paragraphs and hands the page setup back through the pointer. It uses EXPECT and
    // not ASSERT because a fatal assertion returns nothing, which a lambda with a result cannot
    // do.
    auto read_back = [](const std::string& docx, std::string* section) {
        pugi::xml_document doc;
        const auto xml = entry(docx, "word/document.xml");
        EXPECT_EQ(doc.load_string(xml.c_str()).status, pugi::status_ok);
        std::vector<Para> out;
        auto body = doc.document_element().child("w:body");
        for (auto p : body.children("w:p")) {
            // The text and look below are read from the first run alone, so text in a second run
            // would be lost without this check.
            EXPECT_EQ(std::distance(p.children("w:r").begin(), p.children("w:r").end()), 1) << xml;
            auto r = p.child("w:r");
            auto props = r.child("w:rPr");
            // The order follows the members of Para. A missing size attribute reads as 0, which
            // stands for the document default. Bold and italic are judged by the presence of the
            // element, whatever value it carries.
            out.push_back({r.child("w:t").text().get(), props.child("w:sz").attribute("w:val").as_int(),
                           bool(props.child("w:b")), bool(props.child("w:i")),
                           std::string(p.child("w:pPr").child("w:jc").attribute("w:val").value()) == "center"});
        }
        // The page as its attributes give it, in their order.
        section->clear();
        for (auto part : body.child("w:sectPr").children())
            for (auto a : part.attributes())
                *section += std::string(part.name()) + "@" + a.name() + "=" + a.value() + " ";
        return out;
    };
    // Margins are in twentieths of a point: 1701 is about 30 mm and 1985 about 35 mm. The string
    // is built attribute by attribute, each followed by a space, so the order of attributes counts
    // and the trailing space is needed.
    const std::string kSection =
        "w:pgSz@w:w=11906 w:pgSz@w:h=16838 w:pgMar@w:top=1985 w:pgMar@w:right=1701 w:pgMar@w:bottom=1701 "
        "w:pgMar@w:left=1701 w:pgMar@w:header=851 w:pgMar@w:footer=992 w:pgMar@w:gutter=0 ";
    const std::string dash = "\xE2\x80\x94";
    // The letterhead of the demonstration firm, shared by the expected results below. Sizes are
    // half-points, so 28 is 14 pt for the name and 18 is 9 pt for the notice.
    const std::vector<Para> head = {
        {"Kesterby & Partners Solicitors", 28, true, false, true},
        {"14 Merrion Quay, Dublin 2, D02 KX47", 0, false, false, true},
        {"Tel: +353 1 555 0142 | Email: office@kesterby.ie | DX: 109 Dublin", 0, false, false, true},
        {""},
        {"Firm template " + dash + " demonstration upload", 18, false, true, true},
        {""},
    };
    // Puts the fixed head, a centred 13 pt title and a gap before the paragraphs given. Plain text
    // documents do not go through this: their title is 12 pt and stands at the left.
    auto headed = [&](const std::string& title, std::vector<Para> rest) {
        std::vector<Para> all = head;
        all.push_back({title, 26, true, false, true});
        all.push_back({""});
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };

    // The city, county and Eircode are set but the first address line is empty, so the expected
    // paragraphs go from the firm's name straight to the gap.
    DocLetterhead lh{"Ó Briain & Co", "", std::nullopt, "Tralee", "Kerry", "V92 X1Y2", "", "", "Not advice."};
    struct Case {
        const char* what;
        tb::Result<std::string> docx;
        std::vector<Para> paragraphs;
    };
    // Blank lines inside a body are kept as empty paragraphs, while one line break at its end adds
    // none: "First line\n\nThird line\n" gives three paragraphs, and the empty one after them is
    // the gap before the closing text. The documents are built while the table is filled; a failed
    // build is reported by name in the loop below.
    const Case cases[] = {
        {"a text document of a firm with no first address line",
         build_text_docx("Separation Agreement", "First line\n\nThird line\n", lh),
         {{"Ó Briain & Co", 28, true, false, true},
          {""},
          {"Separation Agreement", 24, true},
          {"First line"},
          {""},
          {"Third line"},
          {""},
          {"Not advice.", 0, false, true}}},
        // A line break in the firm's own texts or a title starts a new
        // paragraph of the same look: Word would show a raw one as a space.
        {"a text document whose settings texts run over two lines",
         build_text_docx("Will of\r\nSeán", "Body",
                         DocLetterhead{"Ó Briain\n& Co", "", std::nullopt, "", "", "", "", "",
                                       "Not advice.\r\nRead it whole.\n"}),
         {{"Ó Briain", 28, true, false, true},
          {"& Co", 28, true, false, true},
          {""},
          {"Will of", 24, true},
          {"Seán", 24, true},
          {"Body"},
          {""},
          {"Not advice.", 0, false, true},
          {"Read it whole.", 0, false, true}}},
        // A lone carriage return breaks a line as "\n" and "\r\n" do: raw in
        // a run, Word would print the two lines as one.
        {"a text document whose lines break at a lone carriage return",
         build_text_docx("Will of\rSeán", "Line one\rLine two\r\rLine four\r",
                         DocLetterhead{"Ó Briain\r& Co", "", std::nullopt, "", "", "", "", "",
                                       "Not advice.\rRead it whole."}),
         {{"Ó Briain", 28, true, false, true},
          {"& Co", 28, true, false, true},
          {""},
          {"Will of", 24, true},
          {"Seán", 24, true},
          {"Line one"},
          {"Line two"},
          {""},
          {"Line four"},
          {""},
          {"Not advice.", 0, false, true},
          {"Read it whole.", 0, false, true}}},
        {"the house-style shell", build_house_style_shell_docx(),
         headed("Letter", {{"{{date}}"},
                           {""},
                           {"Re: {{matter_reference}} " + dash + " {{property_address}}"},
                           {""},
                           {"{{letter_body}}"},
                           {""},
                           {"Yours faithfully,"},
                           {""},
                           {"{{solicitor_name}}"},
                           {"Kesterby & Partners Solicitors"}})},
        {"a demonstration letterhead document", build_letterhead_docx("Form B", {"Line A", "Line B\r\nLine C"}),
         headed("Form B", {{"Line A"}, {"Line B"}, {"Line C"}, {""},
                           {"Prepared by Kesterby & Partners Solicitors " + dash + " {date}"}})},
        {"a demonstration letterhead document with a lone carriage return",
         build_letterhead_docx("Form B", {"Line B\rLine C"}),
         headed("Form B", {{"Line B"}, {"Line C"}, {""},
                           {"Prepared by Kesterby & Partners Solicitors " + dash + " {date}"}})},
        // Its close and the signature block, whole in one run for the filler
        // (the block names the solicitor and the firm).
        {"a demonstration letter", build_demo_letter_docx("Keys", {"Dear {{client_name}},", "The keys are ready."}),
         headed("Keys", {{"Dear {{client_name}},"}, {"The keys are ready."}, {"Yours faithfully,"}, {""},
                         {"{{signature_block}}"}})},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.docx.ok()) << c.what;
        std::string section;
        const auto got = read_back(c.docx.value(), &section);
        // Fatal on purpose of the loop below, which indexes both lists by the same number and
        // would run past the end of the shorter one.
        ASSERT_EQ(got.size(), c.paragraphs.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto& g = got[i];
            const auto& w = c.paragraphs[i];
            // Para has no printer for the test framework, so the message spells out both sides
            // field by field.
            EXPECT_TRUE(g == w) << c.what << ", paragraph " << i << ": \"" << g.text << "\" size " << g.size << " bold "
                                << g.bold << " italic " << g.italic << " centred " << g.centred << ", wanted \""
                                << w.text << "\" size " << w.size << " bold " << w.bold << " italic " << w.italic
                                << " centred " << w.centred;
        }
        EXPECT_EQ(section, kSection) << c.what;
    }
}

TEST(DocgenDocx, HouseStyleShellPlaceholdersFillWhole) {
    auto shell = build_house_style_shell_docx();
    ASSERT_TRUE(shell.ok());
    auto found = detect_docx_placeholders(shell.value());
    std::vector<std::string> raw;
    for (auto& d : found) raw.push_back(d.raw_token);
    // Tokens are reported in document order and with their braces, the form that serves as the key
    // when filling.
    EXPECT_EQ(raw, (std::vector<std::string>{"{{date}}", "{{matter_reference}}", "{{property_address}}",
                                             "{{letter_body}}", "{{solicitor_name}}"}));
    // Two of the five placeholders are filled here. The line break inside the letter body has to
    // survive the round trip: the extracted text must hold both lines in sequence.
    auto filled = fill_docx_template(shell.value(), {{"{{letter_body}}", "Para 1\nPara 2"}, {"{{date}}", "4 March 2025"}});
    ASSERT_TRUE(filled.ok());
    auto text = extract_docx_text(filled.value());
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text.value().find("4 March 2025"), std::string::npos);
    EXPECT_NE(text.value().find("Para 1\nPara 2"), std::string::npos);
    EXPECT_NE(text.value().find("Kesterby & Partners Solicitors"), std::string::npos);
    // The contact line gives each item once after its label.
    EXPECT_NE(text.value().find("Tel: +353 1 555 0142 | Email: office@kesterby.ie | DX: 109 Dublin"), std::string::npos)
        << text.value();

    // With a firm given, its details take the place of the demonstration firm's in the head and in
    // the closing byline. The fields left empty drop out along with their labels, so the contact
    // line holds the telephone number alone.
    DocLetterhead firm;
    firm.firm_name = "Ó Súilleabháin & Co";
    firm.address_line1 = "1 Merrion Square";
    firm.city = "Dublin 2";
    firm.phone = "01 234 5678";
    auto letter = build_letterhead_docx("Form", {"Text"}, firm);
    ASSERT_TRUE(letter.ok());
    const std::string letter_text = extract_docx_text(letter.value()).value();
    for (const char* line : {"Ó Súilleabháin & Co", "1 Merrion Square, Dublin 2", "Tel: 01 234 5678", "Form", "Text",
                             "Prepared by Ó Súilleabháin & Co — {date}"})
        EXPECT_NE(letter_text.find(line), std::string::npos) << line << " in " << letter_text;
    EXPECT_EQ(letter_text.find("Kesterby"), std::string::npos) << letter_text;

    std::vector<SuggestionEntry> list;
    // Two templates share key2, so the result shows which one a key stands for.
    std::vector<CatalogTemplate> cat = {{"t1", "key1", "Title 1", "letters"}, {"t2", "key2", "Title 2", "x"}};
    cat.push_back({"t3", "key2", "Title 3", "y"});
    // The second call with key1 must not add an entry, nor overwrite the reason and priority of
    // the first: the entry keeps "first" and 1.
    push_catalog_entry(list, cat, "key1", "first", 1);
    push_catalog_entry(list, cat, "key1", "again", 2);
    push_catalog_entry(list, cat, "nope", "none", 3);
    push_catalog_entry(list, cat, "key2", "second", 4);
    // The first template with the key, its four fields copied, in the order
    // of the calls; a repeat and a key no template has add nothing.
    ASSERT_EQ(list.size(), 2u);
    const auto shown = [](const SuggestionEntry& e) {
        return e.template_id + "|" + e.template_key + "|" + e.title + "|" + e.category + "|" + e.reason + "|" +
               std::to_string(e.priority);
    };
    EXPECT_EQ(shown(list[0]), "t1|key1|Title 1|letters|first|1");
    EXPECT_EQ(shown(list[1]), "t2|key2|Title 2|x|second|4");
}

// A document on the firm's letterhead is outdated by another letterhead it
// was made on (other details, none yet, the demonstration firm's), and only
// while it is that document: the same title and lines, its byline naming the
// firm of its head.
TEST(DocgenDocx, ALetterheadDocumentIsOutdatedOnlyByTheLetterheadItWasMadeOn) {
    // The variants below are copies of this letterhead with one detail changed, so each case
    // differs from today's by that detail alone.
    DocLetterhead now;
    now.firm_name = "Brae & Co";
    now.address_line1 = "2 Quay Street";
    now.city = "Galway";
    now.phone = "091 123456";
    DocLetterhead moved = now;
    moved.address_line1 = "1 Main Street";
    DocLetterhead renamed = now;
    renamed.firm_name = "Brae, N\xC3\xAD Bhriain & Co";
    DocLetterhead no_phone = now;
    no_phone.phone.clear();
    const DocLetterhead none;  // before the firm's details are entered
    const std::vector<std::string> lines = {"Client: {{client_name}}", "", "Date: {{date}}"};
    const std::string dash = "\xE2\x80\x94";
    // Built by hand in the shape of a real letterhead document: head, title, lines and byline. Its
    // address is an older one, which would make it outdated, but its byline names a firm other
    // than the one in its head, so it is not taken for a document the builder made.
    std::vector<DocxParagraph> other_byline;
    for (const char* t : {"Brae & Co", "1 Main Street, Galway", "", "Notice", "", "Client: {{client_name}}", "",
                          "Date: {{date}}", ""})
        other_byline.push_back({t});
    other_byline.push_back({"Prepared by Kesterby & Partners Solicitors " + dash + " {date}"});
    struct Case {
        std::string what;
        tb::Result<std::string> docx;
        DocLetterhead today;
        bool outdated;
    };
    // True needs two things: the file is still recognisable as the built document with this title
    // and these lines, and its letterhead differs from today's. So changed lines or a changed
    // title give false even with an old address, and "no details then nor now" gives false because
    // nothing differs. Bytes that are not a Word file give false and not an error.
    const std::vector<Case> cases = {
        {"the same letterhead", build_letterhead_docx("Notice", lines, now), now, false},
        {"another address", build_letterhead_docx("Notice", lines, moved), now, true},
        {"another name", build_letterhead_docx("Notice", lines, renamed), now, true},
        {"no contact line then", build_letterhead_docx("Notice", lines, no_phone), now, true},
        {"no details then", build_letterhead_docx("Notice", lines, none), now, true},
        {"details cleared since", build_letterhead_docx("Notice", lines, moved), none, true},
        {"no details then nor now", build_letterhead_docx("Notice", lines, none), none, false},
        {"the demonstration firm's", build_letterhead_docx("Notice", lines), now, true},
        {"lines since changed", build_letterhead_docx("Notice", {"Client: {{client_name}}"}, moved), now, false},
        {"a title since changed", build_letterhead_docx("Old notice", lines, moved), now, false},
        {"a byline to another firm than its head", build_docx(other_byline), now, false},
        {"a Word file of other paragraphs", build_docx({{"Our own notice"}}), now, false},
        {"bytes that are no Word file", std::string("not a package"), now, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.docx.ok()) << c.what;
        // The title and lines passed in stay the same throughout; the cases vary the file and
        // today's letterhead.
        EXPECT_EQ(letterhead_docx_outdated(c.docx.value(), "Notice", lines, c.today), c.outdated) << c.what;
    }
}

TEST(DocgenFooter, ExportLineAndDocxFooter) {
    using namespace std::chrono;
    // The 59 seconds show that the time is cut to the minute and not rounded: 09:05:59 prints as
    // 09:05.
    auto at = sys_days{year{2025} / 3 / 4} + hours{9} + minutes{5} + seconds{59};
    EXPECT_EQ(export_footer_text("deadline-diary", at),
              "Exported from Tollbrae · tool: deadline-diary · v1.0.2 · 2025-03-04 09:05 UTC");
    // The size counts bytes, so a rewording that changes the length of the disclaimer fails here.
    EXPECT_EQ(kExportDisclaimer.size(), 90u);

    // With the tool alone given, the rule keeps its default, which adds the footer.
    auto r = add_docx_export_footer(make_docx("<w:p><w:r><w:t>Report body</w:t></w:r></w:p>"), {"client-account"});
    ASSERT_TRUE(r.ok()) << r.error().message();
    auto xml = entry(r.value(), "word/document.xml");
    pugi::xml_document doc;
    ASSERT_EQ(doc.load_string(xml.c_str()).status, pugi::status_ok) << xml;
    auto body = doc.document_element().child("w:body");
    std::vector<pugi::xml_node> paras;
    for (auto p : body.children("w:p")) paras.push_back(p);
    // The original paragraph and the two closing ones, the export line and the disclaimer.
    ASSERT_EQ(paras.size(), 3u);
    EXPECT_STREQ(paras[0].child("w:r").child("w:t").text().get(), "Report body");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The rest of the line carries the current time and cannot be known beforehand.
    EXPECT_EQ(std::string(paras[1].child("w:r").child("w:t").text().get()).rfind("Exported from Tollbrae · tool: client-account", 0), 0u);
    EXPECT_EQ(paras[2].child("w:r").child("w:t").text().get(), std::string(kExportDisclaimer));
    // Size 16 is in half-points, so 8 pt. iCs and szCs are the counterparts Word uses for complex
    // scripts such as Arabic; without them such text would lose the slant and the small size.
    for (int k : {1, 2}) {
        auto rpr = paras[static_cast<size_t>(k)].child("w:r").child("w:rPr");
        EXPECT_TRUE(rpr.child("w:i"));
        EXPECT_TRUE(rpr.child("w:iCs"));
        EXPECT_STREQ(rpr.child("w:sz").attribute("w:val").value(), "16");
        EXPECT_STREQ(rpr.child("w:szCs").attribute("w:val").value(), "16");
    }
    // The section settings must be the last child of the body in a Word document, so the footer
    // paragraphs go in before them and not at the very end.
    EXPECT_STREQ(body.last_child().name(), "w:sectPr");
}

// A tool whose reports carry no export footer gets its Word file back as it
// was made, and no closing lines for its PDF or workbook.
TEST(DocgenFooter, ARuleOfNoneAddsNothing) {
    const ReportFooter none{"stamp-duty", ExportFooter::none};
    EXPECT_EQ(export_footer_lines(none), std::vector<std::string>{});
    const std::string docx = make_docx("<w:p><w:r><w:t>Report body</w:t></w:r></w:p>");
    auto r = add_docx_export_footer(docx, none);
    ASSERT_TRUE(r.ok()) << r.error().message();
    // The comparison is byte for byte: the package is handed back as it came, not unpacked and
    // written again with the same content.
    EXPECT_EQ(r.value(), docx);
    PdfReport pdf{"Report", {{"Stamp duty", 12}}};
    add_pdf_export_footer(pdf, none);
    // The one item the report started with, and no closing lines after it.
    EXPECT_EQ(pdf.flow.size(), 1u);
    // The same function with the default rule, as a contrast: two lines, the dated export line
    // first and the disclaimer second.
    const auto lines = export_footer_lines({"time-billing"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Exported from Tollbrae \xC2\xB7 tool: time-billing \xC2\xB7 v1.0.2 \xC2\xB7 ", 0), 0u);
    EXPECT_EQ(lines[1], kExportDisclaimer);
}
