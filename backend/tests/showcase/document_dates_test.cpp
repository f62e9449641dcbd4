// The dates a client reads in the tools' documents. On the demonstration
// matters, whose key dates and tools' dates are set, every Word file (its
// text parts read back) and every PDF (through pdftotext) a tool makes
// prints each date in words, as an Irish letter writes it, and no date in
// the ISO form: that form is the files' own (names, manifests, workbooks,
// calendars), which are not read here. On a blank matter, whose dates,
// amounts, client and firm are all unknown, every built-in template of every
// tool reads without a stray comma, full stop, dash or label, or is refused
// in words.
#include <functional>
#include <regex>
#include <set>

#include "repositories/sqlite/settings.hpp"

#include "base/iso_date.hpp"
#include "docgen/docgen_test_util.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/zip_io.hpp"
#include "showcase/showcase_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

// Today as the documents' own date line prints it.
std::string today_words() { return tb::dates::utc_date("%d %B %Y"); }

std::string words_of(const std::string& iso) {
    auto day = tb::dates::parse_iso_date(iso);
    EXPECT_TRUE(day) << iso;
    return day ? tb::dates::long_date_words(*day) : iso;
}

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
    // The due date of the first dated item of a tool's list.
    std::string first_due(const std::string& command, const std::string& list, const std::string& reference) {
        const json detail = exported(command, reference);
        for (const auto& item : detail[list])
            if (item["due_date"].is_string()) return item["due_date"];
        ADD_FAILURE() << "no dated item in " << list << " of " << reference;
        return "";
    }
};

TEST_F(DocumentDates, EveryToolPrintsItsDatesInWordsAndNoneInTheIsoForm) {
    struct Case {
        std::string what;
        std::function<json()> make;
        // The date the documents must print (in words): none given, today's
        // (a tool whose documents print no other); an empty one, none.
        std::function<std::string()> printed;
    };
    auto iso = [](std::string date) { return [date] { return date; }; };
    const std::vector<Case> cases = {
        {"letter on the contract", [&] { return generated("lng_generate_letter", "lng", "section_150_notice", "DEMO-01"); },
         iso("2026-02-20")},
        {"declaration of the completion",
         [&] {
             return custom("sda_generate_custom_blank", "DEMO-01", "Completion declaration",
                           "<p>Completion is set for {{completion_date}}; signed {{date_short}}.</p>");
         },
         iso("2026-07-01")},
        {"leasehold certificate request",
         [&] { return generated("lmud_generate_document", "lmud", "sinking_fund_certificate", "DEMO-09"); },
         iso("2026-10-15")},
        {"closing statement package", [&] { return exported("cs_export_zip", "DEMO-01"); }, iso("2026-07-01")},
        {"stamp duty package", [&] { return exported("sd_export_zip", "DEMO-01"); }, iso("2026-08-14")},
        {"requisitions package", [&] { return exported("rot_export_zip", "DEMO-01"); }, iso("2026-03-15")},
        {"contract for sale",
         [&] {
             json both = json::array();
             for (const char* type : {"contract_docx", "contract_pdf"})
                 both.push_back(ok("cfs_export_document", {{"request",
                                                            {{"matterId", matter("DEMO-01")},
                                                             {"exportType", type},
                                                             {"outputPath", ""},
                                                             {"fileName", nullptr},
                                                             {"includeBranding", true}}}}));
             return both;
         },
         iso("2026-07-01")},
        {"deadline diary package", [&] { return exported("dd_export_zip", "DEMO-01"); },
         [&] { return first_due("dd_get_detail", "deadlines", "DEMO-01"); }},
        {"undertakings package", [&] { return exported("ur_export_zip", "DEMO-05"); },
         [&] { return first_due("ur_get_detail", "undertakings", "DEMO-05"); }},
        {"searches package", [&] { return exported("sdd_export_zip", "DEMO-01", {{"includeAttachments", false}}); },
         {}},
        {"inheritance tax package", [&] { return exported("it_export_zip", "DEMO-05"); }, iso("")},
        {"will drafter document",
         [&] {
             return custom("wd_generate_custom_blank", "DEMO-06", "Attendance note",
                           "<p>Instructions taken {{date}} (filed {{date_short}}).</p>");
         },
         {}},
        {"family law mediation letter",
         [&] { return exported("fls_export_court_document", "DEMO-07", {{"exportType", "mediation_referral_docx"}}); },
         {}},
        {"title defects report",
         [&] { return exported("tdr_export_document", "DEMO-01", {{"exportType", "investigation_report_pdf"}}); }, {}},
        {"farm report",
         [&] { return exported("aft_export_document", "DEMO-10", {{"exportType", "investigation_report_docx"}}); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReadDocument> documents = documents_of(c.make());
        ASSERT_FALSE(documents.empty());
        const std::string given = c.printed ? c.printed() : std::string("today");
        const std::string date = given == "today" ? today_words() : given.empty() ? "" : words_of(given);
        bool dated = date.empty();
        for (const auto& d : documents) {
            EXPECT_EQ(iso_dated_lines(d.text), std::vector<std::string>{}) << d.name << "\n" << d.text;
            dated = dated || d.text.find(date) != std::string::npos;
        }
        EXPECT_TRUE(dated) << "no document prints " << date;
    }
}

// The places of a text a reader would stumble on where a value was left out:
// a comma or full stop after a space, two commas, a double space, "Dear ,",
// "dated" before nothing, a dash or a bar with nothing after it, an empty
// bracket, or a label line with nothing after its colon.
std::vector<std::string> stray_punctuation(const std::string& text) {
    static const std::regex stray(
        R"(( ,| \.(\s|$)|, ,|\S  +\S|Dear ,|dated\s*[.,]|dated  |\( *\)|\S\s*(—|–| -)\s*$|: \||)"
        R"(^(Re|Ref|Our ref|Your ref|Reference|Matter|Matter ref|Client|Property|Unit|Folio|Development|Tel|Email|)"
        R"(Deceased|Testator|Vendor|Purchaser|Amount|Amount due|Payment reference): *$))");
    std::vector<std::string> out;
    for (const auto& line : tb::docgen::split_body_lines(text)) {
        // A table drawn in text keeps its empty columns.
        const std::size_t first = line.find_first_not_of(' ');
        const bool table_row = first != std::string::npos && line[first] == '|';
        if (!table_row && std::regex_search(line, stray)) out.push_back(line);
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
            for (const auto& d : documents) {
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
    for (const auto& [what, make] : exports) {
        SCOPED_TRACE(what);
        const tb::Answer a = make();
        if (!a.ok) {
            EXPECT_EQ(a.error_text().find("Database error"), std::string::npos) << a.error_text();
            continue;
        }
        for (const auto& d : documents_of(json::parse(a.json)))
            EXPECT_EQ(stray_punctuation(d.text), std::vector<std::string>{}) << d.name << "\n" << d.text;
    }
}

}  // namespace
}  // namespace tbtest
