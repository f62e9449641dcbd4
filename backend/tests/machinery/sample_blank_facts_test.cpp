// A client name or a property address of white space alone is no fact: every
// tool whose sample falls back to a name or an address of its own when the
// matter has none falls back for such a text too, whatever white space it is
// made of, instead of printing the blanks ("Ardvane Farm entitlements (   )").
// One table over the tools, each through its command on a real database.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class SampleBlankFacts : public CommandFixture {};

TEST_F(SampleBlankFacts, AClientNameOrAddressOfBlanksGivesTheSamplesOwn) {
    const struct {
        const char* tool;
        const char* prefix;
        const char* title;
        const char* matter_type;
        const char* case_subject;
        const char* pointer;
        json value;
    } rows[] = {
        {"matter-intake", "intake", "Advice", "other", nullptr, "/clients/0/display_name", "Sample Client"},
        {"matter-intake", "intake", "Advice", "other", nullptr, "/property", nullptr},
        {"searches-due-diligence", "sdd", "Purchase", "residential_purchase", nullptr, "/property/address",
         "12 Oak Avenue, Ranelagh, Dublin 6"},
        {"searches-due-diligence", "sdd", "Purchase", "residential_purchase", nullptr, "/parties/purchaser_names/0",
         "Orla & Ian Brady"},
        {"requisitions-on-title", "rot", "Purchase", "residential_purchase", nullptr, "/property/address",
         "14 Seaview Terrace, Sandymount, Co. Dublin"},
        {"requisitions-on-title", "rot", "Purchase", "residential_purchase", nullptr, "/parties/purchaser_names/0",
         "Aoife Murphy"},
        {"title-defects-resolver", "tdr", "Sale of Ardvane farm", "other", nullptr, "/defects/0/notes",
         "Sample farm defect \xE2\x80\x94 nitrates / environmental search flag (12 Oak Avenue, Ranelagh, Dublin 6)"},
        {"agricultural-farm", "aft", "Sale of Ardvane farm", "other", nullptr, "/entitlements/notes",
         "DEMO-10 sample \xE2\x80\x94 Ardvane Farm entitlements (Ardvane Farm, 120 acres, Tullamore, Co. Offaly)"},
        {"court-bundle", "bundle", "Review", "litigation_general", "Judicial review of a planning decision",
         "/bundles/0/sections/2/items/0/title", "Affidavit of Jane Applicant"},
        {"family-law-separation", "fls", "Separation", "family_law", nullptr, "/testator/full_name", "Ellen Tierney"},
    };
    // ASCII spaces, and the no-break, en and ideographic spaces with a tab.
    for (const std::string blank : {"   ", "\xC2\xA0\xE2\x80\x82\t\xE3\x80\x80"}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.prefix) + " " + r.pointer + " with a blank of " +
                         std::to_string(blank.size()) + " bytes");
            const std::string id = ok("create_matter", {{"input",
                                                         {{"title", r.title},
                                                          {"profile_id", "profile-master"},
                                                          {"matter_type", r.matter_type},
                                                          {"tool_ids", json::array({r.tool})},
                                                          {"primary_tool_id", r.tool}}}})["id"];
            json profile = {{"property_address", blank}, {"folios", json::array()}};
            if (r.case_subject) profile["case_subject"] = r.case_subject;
            ok("update_matter", {{"input", {{"id", id}, {"case_profile", profile}}}});
            // The matter commands keep no blank client name; a row from an
            // older build or another machine may still hold one.
            exec("UPDATE matters SET client_name = ?1 WHERE id = ?2", blank, id);
            const json d = ok(std::string(r.prefix) + "_load_sample_data", {{"matterId", id}});
            const json::json_pointer at(r.pointer);
            EXPECT_EQ(d.contains(at) ? d.at(at) : json("(missing)"), r.value);
        }
    }
}

}  // namespace
}  // namespace tbtest
