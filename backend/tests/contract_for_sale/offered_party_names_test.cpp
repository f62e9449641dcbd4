// The contract's parties as the other tools' matter contexts offer them. A
// contract just started holds party rows with nothing typed in them; the
// contexts list every row's name as the contract holds it, a blank one too,
// in its place. What each tool shows or stores from an offer leaves the blank
// ones out by itself (the overview cards and the imports).
#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class OfferedPartyNames : public CommandFixture {};

TEST_F(OfferedPartyNames, ANewContractsBlankRowsTravelAsTyped) {
    const std::string id = ok("create_matter", {{"input",
                                                 {{"title", "Purchase of 4 Elm Row"},
                                                  {"reference", "OPN/1"},
                                                  {"client_name", "Aoife Brennan"},
                                                  {"profile_id", "profile-master"},
                                                  {"matter_type", "residential_purchase"},
                                                  {"tool_ids", json::array({"contract-for-sale"})},
                                                  {"primary_tool_id", "contract-for-sale"}}}})["id"];
    // The new contract as its workspace starts it, one blank seller and one
    // buyer, then a named seller added and the buyer's name cleared.
    json data = ok("cfs_get_matter", {{"matterId", id}})["data"];
    ASSERT_EQ(data["sellers"].size(), 1u);
    ASSERT_EQ(data["sellers"][0]["fullName"], "");
    json named = data["sellers"][0];
    named["id"] = "seller-2";
    named["fullName"] = "Vera Vendor";
    data["sellers"].push_back(named);
    data["buyers"][0]["fullName"] = "";
    ok("cfs_save_matter", {{"matterId", id}, {"data", data}, {"referenceNumber", "OPN/1"}, {"status", "draft"}});

    struct Case {
        const char* command;
        json client_name;  // null where the tool's record has none to say
    };
    const Case cases[] = {
        {"tdr_get_matter_context", nullptr},
        {"sdd_get_matter_context", ""},
        {"ur_get_matter_context", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const json* offer = nullptr;
        const json offers = ok(c.command, {{"matterId", id}});
        for (const auto& o : offers)
            if (o["source_tool"] == "contract-for-sale") offer = &o;
        ASSERT_NE(offer, nullptr) << offers.dump();
        EXPECT_EQ((*offer)["sellers"], json({"", "Vera Vendor"}));
        EXPECT_EQ((*offer)["buyers"], json({""}));
        EXPECT_EQ(offer->value("client_name", json()), c.client_name);
    }
}

}  // namespace
}  // namespace tbtest
