// What `sd_get_matter_context` finds in the matter hub, the contract for
// sale document and the land registry builder, in that order, or "core".
#include "stamp_duty/sd_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// Writes contract and registry rows by SQL, so a test sets the exact stored text, sort order and
// deletion time, then reads them back through the command.
class StampDutyContext : public StampDutyFixture {
protected:
    void contract(const std::string& matter_id, const std::string& data_json, bool deleted = false) {
        exec("INSERT INTO matter_tool_data (id, matter_id, tool_id, data_json, created_at, updated_at, deleted_at) "
             "VALUES (?1, ?2, 'contract-for-sale', ?3, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', ?4)",
             "cfs-" + matter_id, matter_id, data_json,
             deleted ? std::optional<std::string>("2026-01-02T00:00:00Z") : std::nullopt);
    }
    // Two rows make one registry source: the property holds the address, the application the price
    // as text. They share the sort order and the deletion time, so a call writes a pair that is
    // wholly live or wholly removed.
    void registry(const std::string& matter_id, const std::string& address, std::optional<std::string> consideration,
                  int sort_order = 0, bool deleted = false) {
        // Ids within a matter differ as long as the sort order or the deletion flag differs: order
        // 0 deleted gives the matter's id followed by 0d, order 1 live gives it followed by 1.
        const std::string key = matter_id + std::to_string(sort_order) + (deleted ? "d" : "");
        const auto when = deleted ? std::optional<std::string>("2026-01-02T00:00:00Z") : std::nullopt;
        exec("INSERT INTO pra_properties (id, matter_id, address, sort_order, created_at, updated_at, deleted_at) "
             "VALUES (?1, ?2, ?3, ?4, '2026-01-01', '2026-01-01', ?5)",
             "pp-" + key, matter_id, address, sort_order, when);
        exec("INSERT INTO pra_applications (id, matter_id, form_type, consideration, sort_order, created_at, "
             "updated_at, deleted_at) VALUES (?1, ?2, 'form_1', ?3, ?4, '2026-01-01', '2026-01-01', ?5)",
             "pa-" + key, matter_id, consideration, sort_order, when);
    }
    json context(const std::string& id) { return ok("sd_get_matter_context", {{"matterId", id}}); }
    // Keeps the order of the answer, so comparing with a list checks both which sources replied
    // and which came first.
    static std::vector<std::string> sources(const json& list) {
        std::vector<std::string> out;
        for (auto& e : list) out.push_back(e["source_tool"]);
        return out;
    }
};

TEST_F(StampDutyContext, TheMatrixOfSources) {
    using V = std::vector<std::string>;
    // Nothing anywhere: the matter alone, every other value null.
    const std::string bare = make_matter("Bare");
    exec("UPDATE matters SET reference = 'SD-1' WHERE id = ?1", bare);
    // The whole entry is compared, so an unknown value must be present as a null key and the
    // buyers as an empty list.
    EXPECT_EQ(context(bare), json::parse(R"([{"source_tool":"core","client_name":"Aoife Murphy","reference":"SD-1",
        "property_address":null,"consideration":null,"property_type":null,"buyers":[],"execution_date":null}])"));

    // A purchaser name alone makes no hub entry.
    EXPECT_EQ(sources(context(make_matter("Purchaser only", {{"purchaser_name", "Seán"}}))), V{"core"});
    // An address of no text is still an address: the hub answers, alone.
    json empty = context(make_matter("Empty address", {{"property_address", ""}}));
    EXPECT_EQ(sources(empty), V{"case-hub"});
    EXPECT_EQ(empty[0]["property_address"], "");

    // The hub with an address, then the contract with its buyers.
    const std::string both = make_matter("Both", {{"property_address", "4 Pier Road"}, {"purchaser_name", "Seán"},
                                                  {"purchase_price", 410000}},
                                         {{"completion", "2026-06-30"}});
    // Four kinds of buyer are tried: an object with fullName, one with name, a bare string and a
    // fullName that is a number. Ann alone is taken, and she also stands as the entry's
    // client_name in place of the matter's client.
    contract(both, R"({"workflowStatus":"draft","data":{"buyers":[{"fullName":"Ann"},{"name":"Bob"},"Cara",{"fullName":7}],
        "property":{"address":"4 Pier Road, Howth","propertyType":"Commercial"},
        "transaction":{"purchasePrice":450000,"proposedCompletionDate":"2026-07-15"}}})");
    // The literal is split after the euro sign because a hex escape runs on through any hex digits
    // that follow: unsplit, the 450 would be read as part of the last escape.
    registry(both, "", "\xE2\x82\xAC" "450,000");
    exec("UPDATE matters SET reference = 'SD-2' WHERE id = ?1", both);
    json all = context(both);
    EXPECT_EQ(sources(all), (V{"case-hub", "contract-for-sale", "pra-builder"}));
    EXPECT_EQ(all[0], json::parse(R"({"source_tool":"case-hub","client_name":"Aoife Murphy","reference":"SD-2",
        "property_address":"4 Pier Road","consideration":410000.0,"property_type":null,"buyers":["Seán"],
        "execution_date":"2026-06-30"})"));
    EXPECT_EQ(all[1], json::parse(R"({"source_tool":"contract-for-sale","client_name":"Ann","reference":null,
        "property_address":"4 Pier Road, Howth","consideration":450000.0,"property_type":"Commercial",
        "buyers":["Ann"],"execution_date":"2026-07-15"})"));
    EXPECT_EQ(all[2]["property_address"], "");  // an empty address still counts
    EXPECT_EQ(all[2]["consideration"], 450000.0);

    // The contract's content at the top level reads the same; a price typed as text is no number.
    const std::string top = make_matter("Top level");
    contract(top, R"({"property":{"address":"4 Pier Road, Howth"},"transaction":{"purchasePrice":"450000"}})");
    json t = context(top);
    EXPECT_EQ(sources(t), V{"contract-for-sale"});
    EXPECT_EQ(t[0]["property_address"], "4 Pier Road, Howth");
    // The contract's price must be a JSON number, while the registry's price is stored as text and
    // parsed, as the next test shows.
    EXPECT_NULL_MEMBER(t[0], "consideration");
    EXPECT_EQ(t[0]["buyers"], json::array());

    // A contract row that is no JSON is passed over.
    const std::string broken = make_matter("Broken");
    contract(broken, "not json");
    EXPECT_EQ(sources(context(broken)), V{"core"});

    // The contract and registry rows written for this matter do not help once it is deleted: the
    // command refuses instead of answering from them.
    ok("delete_matter", {{"id", both}});
    EXPECT_EQ(fail("sd_get_matter_context", {{"matterId", both}}), "Not found: Matter not found: " + both);
}

TEST_F(StampDutyContext, RegistryConsiderationsTypedAsText) {
    struct Case {
        std::optional<std::string> typed;
        json expected;
    };
    // The euro sign, the thousands comma and outer blanks are dropped, and an exponent is read, so
    // 1e5 is 100000. Text such as 450k, a lone dash or inf gives null, not the part of it that
    // looks like a number.
    for (const Case& c : {Case{"\xE2\x82\xAC" "450,000", 450000.0}, Case{"\xE2\x82\xAC 450,000.50", 450000.5},
                          Case{"450k", nullptr}, Case{" 1e5 ", 100000.0}, Case{"-", nullptr}, Case{"inf", nullptr},
                          Case{std::nullopt, nullptr}}) {
        SCOPED_TRACE(c.typed.value_or("<null>"));
        const std::string id = make_matter("Registry");
        registry(id, "Folio DN1 lands", c.typed);
        json r = context(id);
        // A price that cannot be read does not remove the source, since the address makes the
        // entry. The assertion ends the test before the first entry is read if some other list
        // came back.
        ASSERT_EQ(sources(r), std::vector<std::string>{"pra-builder"});
        EXPECT_EQ(r[0]["property_address"], "Folio DN1 lands");
        EXPECT_EQ(r[0]["consideration"], c.expected);
    }
}

// Removed rows are no source: a deleted contract document and the
// builder's deleted properties and applications are passed over.
TEST_F(StampDutyContext, OnlyLiveRowsAreRead) {
    const std::string id = make_matter("Removed");
    contract(id, R"({"property":{"address":"Old contract address"}})", true);
    registry(id, "Removed property", "\xE2\x82\xAC" "999,999", 0, true);
    EXPECT_EQ(sources(context(id)), std::vector<std::string>{"core"});

    // The live pair sorts after the deleted one, order 1 against 0, so taking the first row
    // without looking at deleted_at would give the removed address and 999,999.
    registry(id, "Live property", "\xE2\x82\xAC" "300,000", 1);
    json r = context(id);
    ASSERT_EQ(sources(r), std::vector<std::string>{"pra-builder"});
    EXPECT_EQ(r[0]["property_address"], "Live property");
    EXPECT_EQ(r[0]["consideration"], 300000.0);
}

}  // namespace
}  // namespace tbtest
