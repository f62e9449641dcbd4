// The dates a client reads in the tools' documents. On the demonstration
// matters, whose key dates and tools' dates are set, each document and each
// tool's merge fields print a date in the form the document's kind gives it:
// a stored date its kind prints as stored stays as it was stored
// ("2026-03-15", never "15 March 2026"), today reads "05 March 2026" with its
// day in two digits, the short date "2026-03-05", and a date whose form
// nothing fixes is written in words as an Irish letter writes it ("1 July
// 2026"), no line of such a document holding the ISO form (the files' own
// form: names, manifests, workbooks, calendars, which are not read here).
// Each Word file is read through its text parts, each PDF through
// pdftotext. On a blank matter, whose dates, amounts, client and firm are
// all unknown, every built-in template of every tool reads without a stray
// comma, full stop, dash or label, or is refused in words. Each tool's
// reports also close as the tool gives: with the export line and the
// disclaimer, or with their own closing lines alone.
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "repositories/sqlite/settings.hpp"

#include "base/iso_date.hpp"
#include "docgen/docgen_test_util.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/zip_io.hpp"
#include "base/text_trim.hpp"
#include "showcase/showcase_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The documents are dated on the fifth of a month, so that a day written in
// one digit where the documents print two would show.
constexpr year_month_day kToday{year{2026} / March / 5};
const std::string kTodayWords = "05 March 2026";
const std::string kTodayShort = "2026-03-05";

// A document's name and the text its reader sees.
struct ReadDocument {
    std::string name, text;
};

std::optional<ReadDocument> read_document(const std::string& name, const std::string& bytes) {
    if (name.ends_with(".docx")) return ReadDocument{name, docx_text(bytes)};
    if (name.ends_with(".pdf")) {
        auto text = tb::docgen::testing::pdf_text(bytes);
        EXPECT_TRUE(text) << "pdftotext could not read " << name;
        return ReadDocument{name, text.value_or("")};
    }
    return std::nullopt;
}

// Every Word file and PDF an answer names, those inside a package it names
// included.
std::vector<ReadDocument> documents_of(const json& answer) {
    std::vector<ReadDocument> out;
    std::function<void(const json&)> walk = [&](const json& v) {
        if (v.is_object() || v.is_array()) {
            for (const auto& item : v) walk(item);
            return;
        }
        if (!v.is_string()) return;
        const std::string path = v.get<std::string>();
        std::error_code ec;
        if (!path.starts_with("/") || !fs::is_regular_file(path, ec)) return;
        const std::string bytes = read_bytes(path);
        if (path.ends_with(".zip")) {
            auto entries = tb::docgen::read_zip(bytes);
            EXPECT_TRUE(entries.ok()) << path;
            if (entries.ok())
                for (const auto& e : entries.value())
                    if (auto d = read_document(e.name, e.data)) out.push_back(std::move(*d));
        } else if (auto d = read_document(fs::path(path).filename().string(), bytes)) {
            out.push_back(std::move(*d));
        }
    };
    walk(answer);
    return out;
}

// The lines of a text that hold a date in the ISO form. The export line
// under a report ("Exported from Tollbrae · ... · 2026-12-29 09:05 UTC")
// is the file's record of when it was made, not a date of the matter.
std::vector<std::string> iso_dated_lines(const std::string& text) {
    static const std::regex iso(R"(\b\d{4}-\d{2}-\d{2}\b)");
    std::vector<std::string> out;
    for (const auto& line : tb::docgen::split_body_lines(text))
        if (line.find("Exported from Tollbrae") == std::string::npos && std::regex_search(line, iso))
            out.push_back(line);
    return out;
}

// Whether a text holds a date in words as written, its day not the end of a
// longer number ("5 March 2026" is not inside "05 March 2026").
bool holds_words(const std::string& text, const std::string& words) {
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
        if (at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]))) return true;
    return false;
}

class DocumentDates : public ShowcaseFixture {
protected:
    void SetUp() override {
        ShowcaseFixture::SetUp();
        sign_in_master();
        json r = ok("showcase_load_pack");
        ASSERT_EQ(r["errors"], json::array());
    }
    std::string matter(const std::string& reference) {
        return text("SELECT matter_id FROM demonstration_matters WHERE reference = '" + reference + "'");
    }
    std::string template_of(const std::string& prefix, const std::string& key) {
        return text("SELECT id FROM " + prefix + "_templates WHERE template_key = '" + key +
                    "' AND deleted_at IS NULL");
    }
    json generated(const std::string& command, const std::string& prefix, const std::string& key,
                   const std::string& reference) {
        return ok(command, {{"input",
                             {{"matter_id", matter(reference)},
                              {"template_id", template_of(prefix, key)},
                              {"draft_html", nullptr},
                              {"actor_profile_id", nullptr}}}});
    }
    json custom(const std::string& command, const std::string& reference, const std::string& title,
                const std::string& draft) {
        return ok(command, {{"input",
                             {{"matter_id", matter(reference)},
                              {"title", title},
                              {"draft_html", draft},
                              {"actor_profile_id", nullptr}}}});
    }
    json exported(const std::string& command, const std::string& reference, json args = json::object()) {
        args["matterId"] = matter(reference);
        return ok(command, args);
    }
    json contract(const std::string& reference, const std::string& type) {
        return ok("cfs_export_document", {{"request",
                                           {{"matterId", matter(reference)},
                                            {"exportType", type},
                                            {"outputPath", ""},
                                            {"fileName", nullptr},
                                            {"includeBranding", true}}}});
    }
    // The due dates of a tool's list, as stored.
    std::vector<std::string> dues(const std::string& command, const std::string& list, const std::string& reference) {
        std::vector<std::string> out;
        const json detail = exported(command, reference);
        for (const auto& item : detail[list])
            if (item["due_date"].is_string()) out.push_back(item["due_date"]);
        EXPECT_FALSE(out.empty()) << "no dated item in " << list << " of " << reference;
        return out;
    }
    json key_dates(const std::string& reference) { return ok("get_matter", {{"id", matter(reference)}})["key_dates"]; }

    tb::docgen::ScopedDocumentDay today_{kToday};
};

TEST_F(DocumentDates, EachDocumentPrintsItsDatesInTheFormItsKindGives) {
    struct Case {
        std::string what;
        std::function<json()> make;
        // Stored dates the documents print unchanged; their words are nowhere.
        std::function<std::vector<std::string>()> as_stored;
        // Stored dates the documents print in words; then no line of them
        // holds a date in the ISO form.
        std::vector<std::string> in_words;
        // Whether the documents are dated today.
        bool dated;
    };
    using Dates = std::vector<std::string>;
    auto given = [](Dates d) { return [d] { return d; }; };
    const std::vector<Case> cases = {
        // The letters' and declarations' merge fields carry the key dates as
        // stored and today as "05 March 2026" and "2026-03-05".
        {"letter on the contract",
         [&] {
             // The demonstration purchase carries no contract date of its own.
             exec("UPDATE matters SET key_dates_json = json_set(key_dates_json, '$.contract_signed', '2026-02-20') "
                  "WHERE reference = 'DEMO-01' AND deleted_at IS NULL");
             return generated("lng_generate_letter", "lng", "section_150_notice", "DEMO-01");
         },
         given({"2026-02-20"}), {}, false},
        {"declaration of the completion",
         [&] {
             return custom("sda_generate_custom_blank", "DEMO-01", "Completion declaration",
                           "<p>Completion is set for {{completion_date}}; signed {{date}} ({{date_short}}).</p>");
         },
         given({"2026-07-01", kTodayShort}), {}, true},
        {"leasehold certificate request",
         [&] { return generated("lmud_generate_document", "lmud", "sinking_fund_certificate", "DEMO-09"); },
         given({"2026-10-15"}), {}, true},
        {"will drafter document",
         [&] {
             return custom("wd_generate_custom_blank", "DEMO-06", "Attendance note",
                           "<p>Instructions taken {{date}} (filed {{date_short}}).</p>");
         },
         given({kTodayShort}), {}, true},
        // The requisitions chase letter refers to the due date of the
        // requisitions as stored; the cover letter is dated today.
        {"requisitions package", [&] { return exported("rot_export_zip", "DEMO-01"); }, given({"2026-03-15"}), {}, true},
        // The stamp duty papers print the payment deadline as the
        // calculation holds it.
        {"stamp duty package", [&] { return exported("sd_export_zip", "DEMO-01"); }, given({"2026-08-14"}), {}, false},
        // The diary's and the register's lists print each due date as
        // stored, "as at" today.
        {"deadline diary package", [&] { return exported("dd_export_zip", "DEMO-01"); },
         [&] { return dues("dd_get_detail", "deadlines", "DEMO-01"); }, {}, true},
        {"undertakings package", [&] { return exported("ur_export_zip", "DEMO-05"); },
         [&] { return dues("ur_get_detail", "undertakings", "DEMO-05"); }, {}, true},
        // Documents whose dates nothing fixes: in words.
        {"closing statement package", [&] { return exported("cs_export_zip", "DEMO-01"); }, {}, {"2026-07-01"}, false},
        // The contract's own PDF prints the completion date as the contract
        // holds it, on its completion line and in its special conditions, as
        // the firm's Word template, which the demonstration firm keeps, fills
        // "{{COMPLETION_DATE}}".
        {"contract for sale", [&] { return contract("DEMO-01", "contract_pdf"); }, given({"2026-07-01"}), {}, false},
        {"firm's contract template", [&] { return contract("DEMO-01", "contract_docx"); }, given({"2026-07-01"}), {},
         false},
        // Documents dated today and nothing else.
        {"searches package", [&] { return exported("sdd_export_zip", "DEMO-01", {{"includeAttachments", false}}); },
         {}, {}, true},
        {"inheritance tax package", [&] { return exported("it_export_zip", "DEMO-05"); }, {}, {}, false},
        {"family law mediation letter",
         [&] { return exported("fls_export_court_document", "DEMO-07", {{"exportType", "mediation_referral_docx"}}); },
         {}, {}, true},
        {"title defects report",
         [&] { return exported("tdr_export_document", "DEMO-01", {{"exportType", "investigation_report_pdf"}}); }, {},
         {}, true},
        {"farm report",
         [&] { return exported("aft_export_document", "DEMO-10", {{"exportType", "investigation_report_docx"}}); }, {},
         {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReadDocument> documents = documents_of(c.make());
        ASSERT_FALSE(documents.empty());
        auto printed = [&](const std::string& text) {
            return std::any_of(documents.begin(), documents.end(), [&](const auto& d) { return holds_words(d.text, text); });
        };
        const Dates stored = c.as_stored ? c.as_stored() : Dates{};
        for (const auto& date : stored) {
            EXPECT_TRUE(printed(date)) << "no document prints " << date << " as stored";
            const std::string words = tb::docgen::date_words(date);
            EXPECT_FALSE(words != date && printed(words)) << words;
        }
        for (const auto& date : c.in_words) EXPECT_TRUE(printed(tb::docgen::date_words(date))) << date;
        if (!c.in_words.empty()) {
            for (const auto& d : documents)
                EXPECT_EQ(iso_dated_lines(d.text), std::vector<std::string>{}) << d.name << "\n" << d.text;
        }
        if (c.dated) {
            EXPECT_TRUE(printed(kTodayWords)) << "no document is dated " << kTodayWords;
        }
        // Today's day in one digit, as the house writes a date in words.
        for (const auto& d : documents) EXPECT_FALSE(holds_words(d.text, kTodayWords.substr(1))) << d.name << "\n" << d.text;
    }
}

// Money as "€" and two decimals with no grouping ("€485000.00", "€-3.20")
// where a document's kind prints it so; the screens' "€485,000.00" and
// "−€2.50" are nowhere in it.
std::string plain_euro(double euros) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\xE2\x82\xAC%.2f", euros);
    return buf;
}
// (The stamp duty bands' labels, "Up to €1,000,000", are names, not sums.)
const std::regex kGroupedEuro(R"(€-?\d{1,3}(,\d{3})+\.\d\d|\xE2\x88\x92€)");

// A stored enumeration name as its variant: "residential_purchase" reads
// "ResidentialPurchase".
std::string variant(const std::string& snake) {
    static const std::map<std::string, std::string> names = {
        {"residential_purchase", "ResidentialPurchase"}, {"residential_sale", "ResidentialSale"},
        {"purchase_and_sale", "PurchaseAndSale"},         {"remortgage_transfer", "RemortgageTransfer"},
        {"probate_estate_sale", "ProbateEstateSale"},     {"probate_administration", "ProbateAdministration"},
        {"will_estate_planning", "WillEstatePlanning"},   {"litigation_general", "LitigationGeneral"},
        {"commercial_property", "CommercialProperty"},    {"family_law", "FamilyLaw"},
        {"other", "Other"},                               {"instruction", "Instruction"},
        {"contract", "Contract"},                         {"requisitions", "Requisitions"},
        {"completion", "Completion"},                     {"post_completion", "PostCompletion"},
        {"closed", "Closed"}};
    auto it = names.find(snake);
    return it == names.end() ? "<" + snake + ">" : it->second;
}

// On the demonstration matters, each document and merge field the money and
// field forms were checked for prints the form its kind gives: the stamp
// duty papers and the closing statement's documents and preview their money
// plain, the contract its completion date as stored, the merge fields the
// matter's type and stage by their variants and the place as city and
// county, the tax papers and the billing narrative their own forms.
TEST_F(DocumentDates, EachDocumentPrintsMoneyAndFieldsInTheFormItsKindGives) {
    const json sd = exported("sd_get_detail", "DEMO-01");
    const json* primary = nullptr;
    for (const auto& sc : sd["scenarios"])
        if (sc["is_primary"].get<bool>() && !primary) primary = &sc;
    ASSERT_TRUE(primary && (*primary)["result"].is_object()) << sd.dump();
    const json& duty = (*primary)["result"];
    const std::string total = plain_euro(duty["total_duty"].get<double>());
    ASSERT_FALSE(duty["bands"].empty());
    const json& band = duty["bands"][0];
    const std::string band_line = " \xE2\x80\x94 1.0% on " + plain_euro(band["taxable_amount"].get<double>()) + " = " +
                                  plain_euro(band["duty_amount"].get<double>());
    const json cs = exported("cs_get_detail", "DEMO-01")["statement"];
    ASSERT_TRUE(cs.is_object());
    const json firm = ok("get_settings")["firm"];
    const std::string place = firm["city"].get<std::string>() + ", " + firm["county"].get<std::string>();
    const json contract_data = exported("cfs_get_matter", "DEMO-01")["data"];
    const std::string completion = contract_data["transaction"]["proposedCompletionDate"];

    // Merge fields of a matter: its type and stage by variant, the place,
    // and what the kind adds.
    auto fields_of = [&](const std::string& reference, std::map<std::string, std::string> more) {
        const json m = ok("get_matter", {{"id", matter(reference)}});
        more["matter_type"] = variant(m["matter_type"]);
        more["stage"] = variant(m["stage"]);
        return more;
    };
    struct Case {
        std::string what;
        std::function<std::vector<ReadDocument>()> read;
        std::vector<std::string> wants;
        bool plain_money = true;  // no grouped or minus-sign money anywhere
    };
    auto files = [&](std::function<json()> make, std::string only = "") {
        return [make, only] {
            std::vector<ReadDocument> out;
            for (auto& d : documents_of(make()))
                if (only.empty() || d.name.ends_with(only)) out.push_back(std::move(d));
            return out;
        };
    };
    auto page = [&](std::string command, std::string reference) {
        return [this, command, reference] {
            return std::vector<ReadDocument>{{command, exported(command, reference)["html"].get<std::string>()}};
        };
    };
    std::vector<std::string> closing_lines;
    for (const auto& l : cs["lines"])
        closing_lines.push_back("<td class=\"amount\">" + std::string(l["is_credit"].get<bool>() ? "-" : "") +
                                plain_euro(l["amount"].get<double>()) + "</td>");
    const std::vector<Case> cases = {
        {"stamp duty Word files", files([&] { return exported("sd_export_zip", "DEMO-01"); }, ".docx"),
         {"Total duty: " + total, band_line, "estimated stamp duty payable is " + total + ".", "Amount due: " + total}},
        {"stamp duty PDFs", files([&] { return exported("sd_export_zip", "DEMO-01"); }, ".pdf"),
         {"Total stamp duty: " + total, "Amount due: " + total}},
        {"closing statement documents", files([&] { return exported("cs_export_zip", "DEMO-01"); }),
         {"Purchase price: " + plain_euro(cs["purchase_price"].get<double>()),
          "Balance due on completion: " + plain_euro(cs["balance_due"].get<double>()),
          "Net balance due on completion: " + plain_euro(cs["balance_due"].get<double>())}},
        {"closing statement preview", page("cs_get_preview_html", "DEMO-01"), closing_lines},
        {"contract PDF", files([&] { return contract("DEMO-01", "contract_pdf"); }), {"Completion date: " + completion}},
        {"contract preview", page("cfs_get_contract_preview", "DEMO-01"),
         {"<strong>Completion:</strong> " + completion + "</p>"}},
        {"inheritance tax package", files([&] { return exported("it_export_zip", "DEMO-05"); }), {"Gross estate: \xE2\x82\xAC"}},
        {"payment instruction letter",
         files([&] {
             // The letter names the account the firm entered; a new one has no bank details.
             exec("UPDATE ca_bank_accounts SET bank_name = 'Bank of Ireland', iban = 'IE29BOFI90001712345678'");
             return ok("payment_request_create",
                       {{"input", {{"matter_id", matter("DEMO-01")}, {"purpose", "custom"}, {"amount_cents", 123456}}}});
         }),
         {"We request payment of \xE2\x82\xAC" "1234.56 for payment."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReadDocument> documents = c.read();
        ASSERT_FALSE(documents.empty());
        std::string all;
        for (const auto& d : documents) all += d.name + "\n" + d.text + "\n";
        for (const auto& want : c.wants) EXPECT_TRUE(all.find(want) != std::string::npos) << want << "\n" << all;
        std::smatch grouped;
        EXPECT_FALSE(std::regex_search(all, grouped, kGroupedEuro)) << grouped.str(0) << "\n" << all;
    }
    // The contract prints its completion date nowhere in words.
    const std::string words = tb::docgen::date_words(completion);
    for (const auto& d : documents_of(contract("DEMO-01", "contract_pdf")))
        EXPECT_FALSE(holds_words(d.text, words)) << d.text;

    struct Fields {
        std::string command, reference;
        std::map<std::string, std::string> wants;
    };
    const std::vector<Fields> merge = {
        {"sda_get_matter_fields", "DEMO-01", fields_of("DEMO-01", {{"place", place}})},
        {"lng_get_matter_fields", "DEMO-01", fields_of("DEMO-01", {})},
        {"lmud_get_matter_fields", "DEMO-09", fields_of("DEMO-09", {{"place", place}})},
        {"wd_get_matter_fields", "DEMO-06", fields_of("DEMO-06", {{"place", place}})},
        {"fls_get_matter_fields", "DEMO-07", fields_of("DEMO-07", {{"place", place}})},
    };
    for (const auto& f : merge) {
        SCOPED_TRACE(f.command);
        const json fields = exported(f.command, f.reference);
        for (const auto& [key, value] : f.wants) EXPECT_EQ(fields.value(key, std::string("<absent>")), value) << key;
        // Money merge fields read "EUR 350000.00".
        for (const auto& [key, value] : fields.items()) {
            const std::string v = value.is_string() ? value.get<std::string>() : "";
            EXPECT_FALSE(std::regex_search(v, kGroupedEuro)) << key << ": " << v;
        }
    }
    // The will's marital status is its variant in lower case, one word.
    const json will = exported("wd_get_detail", "DEMO-06");
    std::string status = will["marital_status"];
    std::erase(status, '_');
    EXPECT_EQ(exported("wd_get_matter_fields", "DEMO-06")["marital_status"], status);
}

// How each tool's reports close, on the demonstration matters. A tool whose
// reports carry the export footer ends every PDF and Word report with the
// export line naming it and the disclaimer; a tool whose papers close with
// lines of their own carries neither anywhere.
TEST_F(DocumentDates, EachToolsReportsEndWithTheExportFooterOnlyWhereTheToolGivesOne) {
    struct Case {
        std::string what;
        std::function<json()> make;
        std::string footer_tool;  // empty: no export footer in any of them
        std::string only = "";    // the documents of the answer read here, by ending
    };
    const std::vector<Case> cases = {
        {"contract PDF", [&] { return contract("DEMO-01", "contract_pdf"); }, "contract-for-sale"},
        {"contract Word file", [&] { return contract("DEMO-01", "contract_docx"); }, ""},
        {"client account package",
         [&] { return exported("ca_export_zip", "DEMO-02", {{"viewerProfileId", "profile-master"}, {"viewerIsMaster", true}}); },
         "client-account"},
        {"deadline diary package", [&] { return exported("dd_export_zip", "DEMO-01"); }, "deadline-diary"},
        {"stamp duty package", [&] { return exported("sd_export_zip", "DEMO-01"); }, ""},
        {"inheritance tax package", [&] { return exported("it_export_zip", "DEMO-05"); }, ""},
        {"undertakings package", [&] { return exported("ur_export_zip", "DEMO-05"); }, ""},
        {"requisitions package", [&] { return exported("rot_export_zip", "DEMO-01"); }, ""},
        {"searches package", [&] { return exported("sdd_export_zip", "DEMO-01", {{"includeAttachments", false}}); }, ""},
        {"closing statement package", [&] { return exported("cs_export_zip", "DEMO-01"); }, ""},
        {"title defects report",
         [&] { return exported("tdr_export_document", "DEMO-01", {{"exportType", "investigation_report_pdf"}}); }, ""},
        {"farm report",
         [&] { return exported("aft_export_document", "DEMO-10", {{"exportType", "investigation_report_docx"}}); }, ""},
        {"family law mediation letter",
         [&] { return exported("fls_export_court_document", "DEMO-07", {{"exportType", "mediation_referral_docx"}}); },
         ""},
    };
    const std::string dot = " \xC2\xB7 ";
    const std::string disclaimer(tb::docgen::kExportDisclaimer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ReadDocument> documents = documents_of(c.make());
        ASSERT_FALSE(documents.empty());
        for (const auto& d : documents) {
            const std::vector<std::string> lines = tb::docgen::split_body_lines(d.text);
            std::vector<std::string> filled;
            for (const auto& l : lines)
                if (!tb::text::is_blank_text(l)) filled.emplace_back(tb::text::trim_unicode_space(l));
            if (c.footer_tool.empty()) {
                EXPECT_EQ(d.text.find("Exported from Tollbrae"), std::string::npos) << d.name << "\n" << d.text;
                EXPECT_EQ(d.text.find(disclaimer), std::string::npos) << d.name << "\n" << d.text;
                continue;
            }
            ASSERT_GE(filled.size(), 2u) << d.name;
            EXPECT_EQ(filled[filled.size() - 2].rfind("Exported from Tollbrae" + dot + "tool: " + c.footer_tool + dot +
                                                          "v1.0.2" + dot,
                                                      0),
                      0u)
                << d.name << "\n" << d.text;
            EXPECT_EQ(filled.back(), disclaimer) << d.name << "\n" << d.text;
        }
    }
}

// The merge fields each tool's templates are filled from: today in the long
// and the short form, and the matter's stored dates as stored.
TEST_F(DocumentDates, EachToolsMergeFieldsCarryTodayAndTheStoredDatesInTheirForms) {
    struct Case {
        std::string command, reference;
        // The fields that carry a stored date and the dates they must carry.
        std::function<std::map<std::string, std::string>()> stored;
    };
    auto key_date_fields = [&](const std::string& reference) {
        const json k = key_dates(reference);
        return std::map<std::string, std::string>{
            {"completion_date", k["completion"].is_string() ? k["completion"].get<std::string>() : "TBC"},
            {"contract_date", k["contract_signed"].is_string() ? k["contract_signed"].get<std::string>() : ""}};
    };
    const std::vector<Case> cases = {
        {"lng_get_matter_fields", "DEMO-01", [&] { return key_date_fields("DEMO-01"); }},
        {"sda_get_matter_fields", "DEMO-01", [&] { return key_date_fields("DEMO-01"); }},
        {"lmud_get_matter_fields", "DEMO-09",
         [&] {
             const json d = exported("lmud_get_detail", "DEMO-09");
             auto fields = key_date_fields("DEMO-09");
             fields.erase("completion_date");  // the apportionment's, when it has one
             fields["lease_date"] = d["lease_review"]["lease_date"];
             return fields;
         }},
        {"wd_get_matter_fields", "DEMO-06", {}},
        {"fls_get_matter_fields", "DEMO-07", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const json fields = exported(c.command, c.reference);
        EXPECT_EQ(fields["date"], kTodayWords);
        EXPECT_EQ(fields["date_short"], kTodayShort);
        if (!c.stored) continue;
        for (const auto& [key, date] : c.stored()) {
            EXPECT_EQ(fields[key], date) << key;
            if (key == "lease_date") {
                EXPECT_TRUE(tb::dates::parse_iso_date(date)) << date;
            }
        }
    }
}

// The line the searches documents give a matter with no reference.
const std::string kNoReference = "Matter: \xE2\x80\x94";

// The places of a text a reader would stumble on where a value was left out:
// a comma or full stop after a space, two commas, a double space, "Dear ,",
// "dated" before nothing, a dash or a bar with nothing after it, an empty
// bracket, or a label line with nothing after its colon, unless the
// document's own layout gives that line with its label whatever the value
// (`given`: "Property:" in the searches documents).
std::vector<std::string> stray_punctuation(const std::string& text, const std::set<std::string>& given = {}) {
    static const std::regex stray(
        R"(( ,| \.(\s|$)|, ,|\S  +\S|Dear ,|dated\s*[.,]|dated  |\( *\)|\S\s*(—|–| -)\s*$|: \||)"
        R"(^(Re|Ref|Our ref|Your ref|Reference|Matter|Matter ref|Client|Property|Unit|Folio|Development|Tel|Email|)"
        R"(Deceased|Testator|Vendor|Purchaser|Amount|Amount due|Payment reference): *$))");
    std::vector<std::string> out;
    for (const auto& line : tb::docgen::split_body_lines(text)) {
        // A table drawn in text keeps its empty columns; the searches
        // documents say a reference not yet given with a dash.
        const std::size_t first = line.find_first_not_of(' ');
        const bool table_row = first != std::string::npos && line[first] == '|';
        const bool given_line = given.count(std::string(tb::text::trim_unicode_space(line))) > 0;
        if (!table_row && !given_line && line != kNoReference && std::regex_search(line, stray)) out.push_back(line);
    }
    return out;
}

class BlankMatterDocuments : public ShowcaseFixture {
protected:
    void SetUp() override {
        ShowcaseFixture::SetUp();
        sign_in_master();
        // A firm that has filled in nothing, and a matter that holds nothing
        // but its title: no reference, client, property, dates or amounts.
        auto db = state_->lock_db();
        ASSERT_TRUE(db.ok());
        auto settings = tb::repo::read_settings(db.value().conn());
        ASSERT_TRUE(settings.ok());
        settings.value().firm = {};
        ASSERT_TRUE(tb::repo::write_settings(db.value().conn(), settings.value()).ok());
    }
    // The text of the one document an export command writes, read back.
    std::string one_document(const std::string& command, const std::string& matter, const std::string& type) {
        const std::vector<ReadDocument> documents = documents_of(ok(command, {{"matterId", matter}, {"exportType", type}}));
        EXPECT_EQ(documents.size(), 1u);
        return documents.empty() ? std::string() : documents[0].text;
    }
    std::string blank_matter() {
        const std::string id = create_simple("Blank matter")["id"];
        exec("UPDATE matters SET reference = '', client_name = NULL WHERE id = '" + id + "'");
        return id;
    }
};

TEST_F(BlankMatterDocuments, EveryBuiltInTemplateReadsCleanlyOrIsRefusedInWords) {
    const std::string matter = blank_matter();
    // Each tool's templates and the command that generates one.
    const std::vector<std::pair<std::string, std::string>> tools = {
        {"lng", "lng_generate_letter"},       {"sda", "sda_generate_declaration"}, {"lmud", "lmud_generate_document"},
        {"wd", "wd_generate_document"},       {"fls", "fls_generate_document"},    {"tdr", "tdr_generate_document"},
        {"aft", "aft_generate_document"},
    };
    std::size_t read = 0;
    for (const auto& [prefix, command] : tools) {
        const std::string keys = text("SELECT group_concat(template_key, char(10)) FROM " + prefix +
                                      "_templates WHERE deleted_at IS NULL AND template_key NOT IN "
                                      "('once_off', 'custom_blank') ORDER BY template_key");
        ASSERT_NE(keys, "<null>") << prefix;
        for (std::size_t start = 0; start < keys.size();) {
            std::size_t end = keys.find('\n', start);
            if (end == std::string::npos) end = keys.size();
            const std::string key = keys.substr(start, end - start);
            start = end + 1;
            SCOPED_TRACE(prefix + " " + key);
            const std::string id = text("SELECT id FROM " + prefix + "_templates WHERE template_key = '" + key +
                                        "' AND deleted_at IS NULL");
            const tb::Answer a = call(command, {{"input",
                                                 {{"matter_id", matter},
                                                  {"template_id", id},
                                                  {"draft_html", nullptr},
                                                  {"actor_profile_id", nullptr}}}});
            if (!a.ok) {
                // A document that cannot be written blank is refused with
                // what it lacks.
                EXPECT_NE(a.error_text().find("cannot be generated until these are filled in: "), std::string::npos)
                    << a.error_text();
                continue;
            }
            const std::vector<ReadDocument> documents = documents_of(json::parse(a.json));
            EXPECT_EQ(documents.size(), 2u);
            // The title defects, farm, separation, will and leasehold texts
            // print every line as written, an empty field left empty in its
            // line ("Matter: "), so they are held only to leaving no
            // placeholder unfilled.
            const bool every_line =
                prefix == "tdr" || prefix == "aft" || prefix == "fls" || prefix == "wd" || prefix == "lmud";
            for (const auto& d : documents) {
                if (every_line)
                    EXPECT_EQ(d.text.find("{{"), std::string::npos) << d.name << "\n" << d.text;
                else
                    EXPECT_EQ(stray_punctuation(d.text), std::vector<std::string>{}) << d.name << "\n" << d.text;
                ++read;
            }
        }
    }
    EXPECT_GT(read, 0u);

    // The tools' own documents, from their export buttons: each is written
    // and reads cleanly, or is refused in words.
    auto exported = [&](const std::string& command, json args) {
        args["matterId"] = matter;
        return call(command, args);
    };
    const std::vector<std::pair<std::string, std::function<tb::Answer()>>> exports = {
        {"contract for sale (Word)",
         [&] {
             return call("cfs_export_document", {{"request",
                                                   {{"matterId", matter},
                                                    {"exportType", "contract_docx"},
                                                    {"outputPath", ""},
                                                    {"fileName", nullptr},
                                                    {"includeBranding", true}}}});
         }},
        {"closing statement package", [&] { return exported("cs_export_zip", json::object()); }},
        {"stamp duty package", [&] { return exported("sd_export_zip", json::object()); }},
        {"requisitions package", [&] { return exported("rot_export_zip", json::object()); }},
        {"deadline diary package", [&] { return exported("dd_export_zip", json::object()); }},
        {"undertakings package", [&] { return exported("ur_export_zip", json::object()); }},
        {"searches package", [&] { return exported("sdd_export_zip", {{"includeAttachments", false}}); }},
        {"inheritance tax package", [&] { return exported("it_export_zip", json::object()); }},
        {"family law mediation letter",
         [&] { return exported("fls_export_court_document", {{"exportType", "mediation_referral_docx"}}); }},
        {"title defects report",
         [&] { return exported("tdr_export_document", {{"exportType", "investigation_report_pdf"}}); }},
        {"farm report", [&] { return exported("aft_export_document", {{"exportType", "investigation_report_docx"}}); }},
    };
    // The lines these documents' own layouts give with their label while the
    // value is not yet known.
    const std::map<std::string, std::set<std::string>> given = {
        {"requisitions package", {"Property:"}},
        {"searches package", {"Property:"}},
        {"inheritance tax package", {"Deceased:"}},
        // The payment reference is the firm's pattern with the reference put
        // in and nothing else changed, so a matter without one pays under
        // " — Stamp Duty".
        {"stamp duty package", {"Reference:  — Stamp Duty"}},
        // These print every line of their text as written, an empty field
        // left empty in its line.
        {"undertakings package", {"Matter:", "Property:"}},
        {"deadline diary package", {"Matter:", "Property:"}},
        {"title defects report", {"Matter:", "Property:"}},
        {"farm report", {"Matter:", "Property:"}},
        // The mediation letter prints its firm block and its parties' lines
        // as written, a detail not yet given empty in its place.
        {"family law mediation letter",
         {"Tel:  | Email:", "Parties:  and [Other party]",
          "We act for  in family law proceedings concerning judicial separation."}},
    };
    for (const auto& [what, make] : exports) {
        SCOPED_TRACE(what);
        const tb::Answer a = make();
        if (!a.ok) {
            EXPECT_EQ(a.error_text().find("Database error"), std::string::npos) << a.error_text();
            continue;
        }
        const auto lines = given.find(what);
        for (const auto& d : documents_of(json::parse(a.json))) {
            // The requisitions letters print their subject line and the
            // firm's template as written, an empty field left empty in its
            // line ("Re: Sale of  to the Purchaser"), so they are held only
            // to leaving no placeholder unfilled.
            if (what == "requisitions package" && d.text.find("Re: Sale of") != std::string::npos) {
                EXPECT_EQ(d.text.find("{{"), std::string::npos) << d.name << "\n" << d.text;
                continue;
            }
            EXPECT_EQ(stray_punctuation(d.text, lines == given.end() ? std::set<std::string>{} : lines->second),
                      std::vector<std::string>{})
                << d.name << "\n" << d.text;
        }
    }
}

// The searches documents name the matter by its reference, and a matter
// with none by a dash: its summary, status certificate and checklists each
// hold the line "Matter: —", in Word and in PDF.
// The searches documents that head their text with the matter's particulars.
const char* const kSearchesParticulars[] = {"dd_summary_pdf",          "dd_summary_docx",         "status_certificate_pdf",
                                            "status_certificate_docx", "planning_checklist_pdf",  "planning_checklist_docx",
                                            "ber_checklist_pdf",       "ber_checklist_docx"};

TEST_F(BlankMatterDocuments, SearchesDocumentsSayAMatterHasNoReference) {
    const std::string matter = blank_matter();
    for (const char* type : kSearchesParticulars) {
        SCOPED_TRACE(type);
        const std::string text = one_document("sdd_export_document", matter, type);
        const auto lines = tb::docgen::split_body_lines(text);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kNoReference), 1) << text;
    }
}

// The searches documents whose layout gives the property line print it for a
// matter with no property address too, with nothing after its label: the
// due diligence summary, the planning and BER checklists and the status
// certificate's template line, in Word and in PDF; and the requisitions
// checklist and search summary likewise.
TEST_F(BlankMatterDocuments, ThePropertyLineStandsWithAnEmptyAddress) {
    const std::string matter = blank_matter();
    auto property_lines = [](const std::string& text) {
        std::size_t n = 0;
        for (const auto& line : tb::docgen::split_body_lines(text)) n += tb::text::trim_unicode_space(line) == "Property:";
        return n;
    };
    std::vector<std::pair<std::string, std::string>> exports;
    for (const char* type : kSearchesParticulars) exports.emplace_back("sdd_export_document", type);
    for (const char* type : {"checklist_pdf", "search_summary_pdf", "search_summary_docx"})
        exports.emplace_back("rot_export_document", type);
    for (const auto& [command, type] : exports) {
        SCOPED_TRACE(type);
        const std::string text = one_document(command, matter, type);
        EXPECT_EQ(property_lines(text), 1u) << text;
    }
}

}  // namespace
}  // namespace tbtest
