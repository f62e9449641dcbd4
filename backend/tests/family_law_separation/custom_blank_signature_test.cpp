// The starting custom blank of every tool whose blank offers
// {{signature_block}}, generated through the dispatcher on a matter with the
// firm named: the stored text and the Word file carry the signature lines
// that the field inserter lists for the field, in the field's place after the
// lines above it.
#include <gtest/gtest.h>

#include <sstream>

#include "family_law_separation/fls_fixture.hpp"
#include "support/docx_files.hpp"

namespace tbtest {
namespace {

const std::string kLine(25, '_');

struct BlankCase {
    const char* prefix;
    const char* start;      // the draft the tool's editor opens with
    const char* before;     // the last line the draft prints above the signature
    std::string signature;  // the field's value
};

const BlankCase kCases[] = {
    {"wd",
     "<p><strong>WILL / ESTATE PLANNING DOCUMENT</strong></p><p><br></p><p>Re: {{testator_name}}</p><p>Address: "
     "{{testator_address}}</p><p>Matter: {{matter_reference}}</p><p><br></p><p>{{document_body}}</p><p><br></p>"
     "<p>{{signature_block}}</p><p><br></p><p>{{authorised_signatory}}</p>",
     "Matter: FL-1", "\n\n" + kLine + "\nByrne & Co\n"},
    {"fls",
     "<p><strong>WILL / ESTATE PLANNING DOCUMENT</strong></p><p><br></p><p>Re: {{testator_name}}</p><p>Address: "
     "{{testator_address}}</p><p>Matter: {{matter_reference}}</p><p><br></p><p>{{document_body}}</p><p><br></p>"
     "<p>{{signature_block}}</p><p><br></p><p>{{authorised_signatory}}</p>",
     "Matter: FL-1", "\n\n" + kLine + "\nByrne & Co\n"},
    {"lmud",
     "<p><strong>LEASEHOLD / MUD DOCUMENT</strong></p><p><br></p><p>Re: {{property_address}}</p><p>Development: "
     "{{development_name}}</p><p>Unit: {{unit_number}}</p><p><br></p><p>{{document_body}}</p><p><br></p>"
     "<p>{{signature_block}}</p><p><br></p><p>{{authorised_signatory}}</p>",
     "Unit:", "\n\n" + kLine + "\nByrne & Co\n"},
    // A declaration is signed by the declarant: the matter has no client yet.
    {"sda",
     "<p><strong>STATUTORY DECLARATION</strong></p><p><br></p><p>I, {{declarant_name}}, of {{declarant_address}}, "
     "{{declarant_occupation}}, SOLEMNLY AND SINCERELY DECLARE as follows:</p><p><br></p><p>{{declaration_body}}</p>"
     "<p><br></p><p>Declared at {{place}} this {{date}}</p><p><br></p><p>{{signature_block}}</p><p><br></p>"
     "<p>Before me:</p>",
     "Declared", "\n\n" + kLine + "\nDeclarant\n"},
};

// The lines of `text` that hold something, in order.
std::vector<std::string> printed_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos) out.push_back(line);
    return out;
}

// Where the signature's lines stand in `printed`, right after a line that
// begins with `before`; npos when they are not there.
std::size_t signature_at(const std::vector<std::string>& printed, const std::string& before,
                         const std::vector<std::string>& signature) {
    for (std::size_t i = 0; i + signature.size() < printed.size(); ++i) {
        if (!printed[i].starts_with(before)) continue;
        bool all = true;
        for (std::size_t k = 0; k < signature.size(); ++k) all = all && printed[i + 1 + k] == signature[k];
        if (all) return i + 1;
    }
    return std::string::npos;
}

class CustomBlankSignature : public FlsFixture {};

TEST_F(CustomBlankSignature, TheStartingBlankPrintsTheSignatureTheInserterLists) {
    exec("UPDATE matters SET reference = 'FL-1' WHERE id = 'm1'");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.prefix);
        const std::string p = c.prefix;
        json listed = json::object();
        for (const auto& f : ok(p + "_list_available_fields", {{"matterId", "m1"}}))
            if (f["key"] == "signature_block") listed = f;
        EXPECT_EQ(listed.value("value", std::string("(not listed)")), c.signature);
        const auto lines = printed_lines(c.signature);

        json doc = ok(p + "_generate_custom_blank", {{"input", {{"matter_id", "m1"},
                                                                {"title", "Custom document"},
                                                                {"draft_html", c.start},
                                                                {"actor_profile_id", nullptr}}}});
        json stored = ok(p + "_list_generated", {{"matterId", "m1"}});
        ASSERT_FALSE(stored.empty());
        const std::string text = stored[0]["merged_text"].get<std::string>();
        EXPECT_EQ(text, doc["merged_text"].get<std::string>());
        EXPECT_NE(signature_at(printed_lines(text), c.before, lines), std::string::npos) << text;
        const std::string word = docx_text(read_bytes(doc["output_docx_path"].get<std::string>()));
        EXPECT_NE(signature_at(printed_lines(word), c.before, lines), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace tbtest
