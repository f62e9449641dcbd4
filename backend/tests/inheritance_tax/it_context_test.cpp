// The context an empty estate may start from, as the matter's other sources
// publish it: the case profile, the intake (its clients and its property with
// the price it keeps), and the matter itself when nothing else is known.
#include "intake/intake_fixture.hpp"

namespace tbtest {
namespace {

using ItContext = IntakeFixture;

TEST_F(ItContext, AFinalisedIntakeOffersItsClientAndItsPricedProperty) {
    json r = finalize(complete_intake("Nóirín Brennan"));
    const std::string id = r["matter_id"];
    json ctx = ok("it_get_matter_context", {{"matterId", id}});
    // The case hub, the intake, and the contract the hub's pass filled from
    // the intake's property.
    ASSERT_EQ(ctx.size(), 3u) << ctx.dump();
    EXPECT_EQ(ctx[0]["source_tool"], "case-hub");
    EXPECT_EQ(ctx[1], json::parse(R"({"source_tool":"matter-intake","deceased_name":"Nóirín Brennan",
        "client_name":"Nóirín Brennan","reference":null,"property_address":"12 Quay Street, Galway",
        "property_value":350000.0,"folio_number":null,"beneficiaries":[]})"));
    EXPECT_EQ(ctx[2]["source_tool"], "contract-for-sale");
    EXPECT_EQ(ctx[2]["property_value"], 350000.0);
}

}  // namespace
}  // namespace tbtest
