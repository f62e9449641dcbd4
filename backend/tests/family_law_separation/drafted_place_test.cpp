// The firm's place in the documents of the tools that share the drafting
// machinery, generated through the dispatcher from a typed custom blank and
// from a firm's Word file: a firm with only its town or only its county is
// placed by that one alone, and one with neither by nothing, in the stored
// text and in the Word file.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/file_names.hpp"
#include "docgen/docgen_test_util.hpp"
#include "family_law_separation/fls_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

class DraftedPlace : public FlsFixture {
protected:
    // The document's text as the archive keeps it, and its Word file's body
    // lines (a typed blank's file also carries the letterhead and the notice).
    std::pair<std::string, std::vector<std::string>> stored_and_word(const std::string& prefix, const json& generated) {
        const json row = ok(prefix + "_get_generated_document", {{"letterId", generated["id"]}});
        return {row["merged_text"].get<std::string>(),
                docx_body_lines(read_bytes(generated["output_docx_path"].get<std::string>()))};
    }
};

TEST_F(DraftedPlace, APlaceWithOnlyItsTownOrCountyPrintsWithoutTheJoin) {
    const struct {
        const char *city, *county, *printed;
    } places[] = {{"Kilkenny", "", "Signed at Kilkenny this day."},
                  {"", "Co. Kilkenny", "Signed at Co. Kilkenny this day."},
                  {"Kilkenny", "Co. Kilkenny", "Signed at Kilkenny, Co. Kilkenny this day."},
                  {"", "", "Signed at  this day."}};
    const std::string word = tb::docgen::testing::make_docx("<w:p><w:r><w:t>Signed at {{place}} this day.</w:t></w:r></w:p>");
    for (const char* prefix : {"wd", "fls"}) {
        const std::string p = prefix;
        const json up = ok(p + "_upload_docx_template", {{"fileName", "firm.docx"},
                                                         {"contentBase64", tb::files::base64_encode(word)},
                                                         {"title", "Firm note"},
                                                         {"category", "letter_of_advice"}});
        for (const auto& place : places) {
            exec(std::string("UPDATE settings SET data_json = json_set(data_json, '$.firm.city', '") + place.city +
                 "', '$.firm.county', '" + place.county + "')");
            const json blank = ok(p + "_generate_custom_blank",
                                  {{"input", {{"matter_id", "m1"}, {"title", "Note"},
                                              {"draft_html", "<p>Signed at {{place}} this day.</p>"},
                                              {"actor_profile_id", nullptr}}}});
            const json firm = ok(p + "_generate_document",
                                 {{"input", {{"matter_id", "m1"}, {"template_id", up["template"]["id"]},
                                             {"draft_html", nullptr}, {"actor_profile_id", nullptr}}}});
            for (const auto& [from, generated] : {std::pair{"typed blank", blank}, std::pair{"firm Word file", firm}}) {
                SCOPED_TRACE(p + " " + from + " [" + place.city + "|" + place.county + "]");
                const auto [stored, in_word] = stored_and_word(p, generated);
                EXPECT_EQ(stored, place.printed);
                EXPECT_NE(std::find(in_word.begin(), in_word.end(), place.printed), in_word.end())
                    << testing::PrintToString(in_word);
            }
        }
    }
}

}  // namespace
}  // namespace tbtest
