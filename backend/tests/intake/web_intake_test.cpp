// Importing a web intake pack through the dispatcher: from a file's path (the
// window) or from the file's bytes (a plain browser), the pack becomes a new
// matter whose title, type, case profile, key dates and notes come from it;
// a bad pack is refused with nothing stored.
#include <fstream>

#include "base/file_names.hpp"
#include "db/app_meta.hpp"
#include "matters/matters_fixture.hpp"
#include "support/null_member.hpp"

namespace tbtest {
namespace {

// Runs the import_web_intake_pack command and compares the matter or the error it gives with fixed
// texts. Two helpers shape the arguments: write_pack puts a pack on disk for the path form,
// from_bytes wraps the same text in base64 for the other. Accepting tests look at the matter
// returned through ok, refusing ones take the error through fail and compare row counts from
// before and after. Each test sets a session before its first import, because the signed-in
// profile decides whom a pack may be imported for.
class WebIntake : public MattersFixture {
protected:
    // Calls that leave the name out share one pack.json, so a later call in a test replaces the
    // text behind a path handed out earlier.
    std::string write_pack(const std::string& text, const std::string& name = "pack.json") {
        const auto file = dir_.path() / name;
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the path is returned; binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    json from_bytes(const std::string& text, const std::string& profile = "profile-master") {
        return {{"path", "pack.json"},
                {"profileId", profile},
                {"content", {{"file_name", "pack.json"}, {"content_base64", tb::files::base64_encode(text)}}}};
    }
    std::int64_t matters() { return count("SELECT COUNT(*) FROM matters"); }
};

// The padded client_name and folio show trimming, the empty client_email shows that a given empty
// text survives, and client_type is a key outside the format.
const char* kFullPack = R"({
  "format": "qbr_web_intake_v1", "client_name": "  Gráinne Ní Bhriain ", "client_email": "",
  "client_phone": "087 123 4567", "client_address": "2 Quay St, Galway",
  "property_address": "14 Ashgrove Terrace, Rathfarnham", "purchase_price": 485000.5,
  "matter_type": "residential_sale", "vendor_name": "B. Hartigan", "vendor_solicitor": "Hartigan & Co",
  "lender": "AIB", "notes": "Wants to close before summer.", "target_completion": "2026-07-01",
  "folio": " DN12345F ", "client_type": "company"
})";

TEST_F(WebIntake, APackFromAPathOrFromBytesBecomesAMatter) {
    sign_in_master();
    const std::string today = tb::db::now_rfc3339().substr(0, 10);
    for (const json& args : {json{{"path", write_pack(kFullPack)}, {"profileId", "profile-master"}}, from_bytes(kFullPack)}) {
        json m = ok("import_web_intake_pack", args);
        EXPECT_EQ(m["title"], "Gráinne Ní Bhriain · 14 Ashgrove Terrace, Rathfarnham");
        EXPECT_EQ(m["client_name"], "Gráinne Ní Bhriain");
        EXPECT_NULL_MEMBER(m, "client_id");
        EXPECT_EQ(m["profile_id"], "profile-master");
        EXPECT_EQ(m["matter_type"], "residential_sale");
        EXPECT_EQ(m["stage"], "instruction");
        EXPECT_EQ(m["primary_tool_id"], "matter-intake");
        const json& p = m["case_profile"];
        EXPECT_EQ(p["case_subject"], "Gráinne Ní Bhriain");
        EXPECT_EQ(p["purchaser_name"], "Gráinne Ní Bhriain");
        EXPECT_EQ(p["client_email"], "") << "an empty text is kept, not dropped";
        EXPECT_EQ(p["purchase_price"], 485000.5);
        EXPECT_EQ(p["folios"], json::array({"DN12345F"}));
        EXPECT_EQ(p["transaction_role"], "purchaser");
        EXPECT_EQ(p["client_type"], "individual") << "a member the pack format lacks changes nothing";
        EXPECT_EQ(p["case_summary"], "Wants to close before summer.");
        EXPECT_EQ(m["key_dates"]["instruction_date"], today);
        EXPECT_EQ(m["key_dates"]["completion"], "2026-07-01");
        // The notes land twice: bare in case_summary above, and here behind a fixed heading and a
        // blank line.
        EXPECT_EQ(m["internal_notes"], "Imported from web intake pack.\n\nWants to close before summer.");
        // Comparing the whole record with a fresh read shows that the answer is what was stored.
        EXPECT_EQ(ok("get_matter", {{"id", m["id"]}}), m);
    }
    EXPECT_EQ(matters(), 2) << "the same pack twice makes two matters";
}

// Name and address are joined by a dot when both are there; with one, "web intake" stands in for
// the other; with neither, the title is "Web intake" and today's date. A type that is missing or
// not matched exactly becomes residential_purchase, as "Residential_Sale" and " other" show.
TEST_F(WebIntake, TitlesAndTypesFromWhatThePackHolds) {
    sign_in_master();
    const std::string today = tb::db::now_rfc3339().substr(0, 10);
    struct Case {
        const char* pack;
        std::string title;
        const char* type;
    };
    // A null format and the v2 name pass here, while the refusal table below has an empty one and
    // another letter case. The last row is the positional form, fourteen places in the order
    // kFullPack lists its keys up to folio: place two is the client name, place six the property
    // address.
    const std::vector<Case> cases = {
        {"{}", "Web intake " + today, "residential_purchase"},
        {R"({"client_name":"   ","property_address":"1 Main St"})", "Web intake · 1 Main St", "residential_purchase"},
        {R"({"client_name":"Ann Lee","matter_type":"Residential_Sale"})", "Ann Lee · web intake", "residential_purchase"},
        {R"({"client_name":"Ann Lee","matter_type":" other"})", "Ann Lee · web intake", "residential_purchase"},
        {R"({"format":null,"matter_type":"family_law","target_completion":"  "})", "Web intake " + today, "family_law"},
        {R"({"format":"qbr_web_intake_v2","matter_type":"other"})", "Web intake " + today, "other"},
        {R"([null,"Ann Lee",null,null,null,"1 Main St",null,null,null,null,null,"",null,null])", "Ann Lee · 1 Main St",
         "residential_purchase"},
    };
    for (const auto& c : cases) {
        json m = ok("import_web_intake_pack", from_bytes(c.pack));
        EXPECT_EQ(m["title"], c.title) << c.pack;
        EXPECT_EQ(m["matter_type"], c.type) << c.pack;
        EXPECT_NULL_MEMBER(m["key_dates"], "completion") << c.pack;
    }
    json bare = ok("import_web_intake_pack", from_bytes("{}"));
    EXPECT_NULL_MEMBER(bare, "client_name");
    EXPECT_EQ(bare["case_profile"]["folios"], json::array());
    EXPECT_EQ(bare["internal_notes"], "");
    // Empty notes differ from absent ones: absent leaves internal_notes empty, while "" still
    // brings the heading with nothing behind it.
    json empty_notes = ok("import_web_intake_pack", from_bytes(R"({"notes":""})"));
    EXPECT_EQ(empty_notes["internal_notes"], "Imported from web intake pack.\n\n");
    EXPECT_EQ(empty_notes["case_profile"]["case_summary"], "");
    // A whole number is taken for the price too; JSON numbers compare by value, so 485000 and
    // 485000.0 are equal here.
    EXPECT_EQ(ok("import_web_intake_pack", from_bytes(R"({"purchase_price":485000})"))["case_profile"]["purchase_price"],
              485000);
}

TEST_F(WebIntake, ABadPackIsRefusedAndNothingIsStored) {
    sign_in_master();
    const auto before = matters();
    struct Case {
        json args;
        std::string error_start;
    };
    const std::string folder = dir_.path().string();
    // Both write_pack calls run while the table is built, so pack.json holds the \xff text by the
    // time the loop starts. The blank-profile row still expects the profile message, so that check
    // must come ahead of a complaint about the file's text. A folder given as the path is answered
    // like a missing file.
    const std::vector<Case> cases = {
        {{{"path", write_pack("{}")}, {"profileId", "  "}}, "Validation error: profile_id is required"},
        {{{"path", folder + "/missing.json"}, {"profileId", "profile-master"}},
         "Validation error: File not found: " + folder + "/missing.json"},
        {{{"path", folder}, {"profileId", "profile-master"}}, "Validation error: File not found: " + folder},
        {{{"path", write_pack("{\"client_name\":\"\xff\"}")}, {"profileId", "profile-master"}},
         "Validation error: Could not read intake pack: "},
        {from_bytes(R"({"purchase_price":"485000"})"), "Validation error: Invalid intake JSON: invalid type: string"},
        {from_bytes(R"({"client_name":"A","client_name":"B"})"), "Validation error: Invalid intake JSON: duplicate field"},
        {from_bytes(R"({"client_name":5})"), "Validation error: Invalid intake JSON: invalid type: integer"},
        {from_bytes(R"({"folio":["DN1"]})"), "Validation error: Invalid intake JSON: invalid type: "},
        {from_bytes("{} trailing"), "Validation error: Invalid intake JSON: "},
        {from_bytes("[null]"), "Validation error: Invalid intake JSON: invalid length 1"},
        {from_bytes(R"({"format":""})"), "Validation error: Unsupported intake format ''. Expected qbr_web_intake_v1."},
        {from_bytes(R"({"format":"QBR_web_intake_v1"})"),
         "Validation error: Unsupported intake format 'QBR_web_intake_v1'. Expected qbr_web_intake_v1."},
        {{{"path", "pack.json"}, {"profileId", "profile-master"}, {"content", {{"file_name", "p.json"}, {"content_base64", "!!"}}}},
         "Validation error: Could not read intake pack: "},
    };
    for (const auto& c : cases) {
        const std::string error = fail("import_web_intake_pack", c.args);
        // rfind with position 0 can match only at the start, so 0 means the answer begins with the
        // expected text.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.args.dump() << "\n  answered: " << error;
    }
    EXPECT_EQ(matters(), before);
}

// A target completion that is no calendar day refuses the pack whole, in the
// words a save of the matter would use: no matter, no activity, no change
// row. A blank one is no date and is left out, as before.
TEST_F(WebIntake, ACompletionThatIsNoDayRefusesThePackWhole) {
    sign_in_master();
    // Turned on before the first count, so that rows this call itself may add are already in
    // `before`.
    cloud_sync_on();
    // Joins three counts into one text such as 0|0|0, so a single comparison covers all three
    // tables.
    const std::string written = "SELECT (SELECT COUNT(*) FROM matters) || '|' || (SELECT COUNT(*) FROM matter_activity) "
                                "|| '|' || (SELECT COUNT(*) FROM sync_outbox)";
    const std::string before = text(written);
    // Shape and calendar both count: 2026-02-30 has the right shape but is no day, and one space
    // beside a good date is enough to refuse it.
    for (const char* completion : {"next Tuesday", "2026-07-01 ", " 2026-07-01", "2026-02-30", "01/07/2026",
                                   "2026-07-01T12:00:00Z"}) {
        const json pack = {{"format", "qbr_web_intake_v1"}, {"client_name", "Ann Lee"}, {"target_completion", completion}};
        EXPECT_EQ(fail("import_web_intake_pack", from_bytes(pack.dump())),
                  "Validation error: Completion date must be a date (YYYY-MM-DD)")
            << completion;
    }
    EXPECT_EQ(text(written), before);
    EXPECT_EQ(ok("import_web_intake_pack", from_bytes(R"({"target_completion":"2028-02-29"})"))["key_dates"]["completion"],
              "2028-02-29");
}

// An ordinary session is refused when it names another profile. The master session may name one,
// and the matter then belongs to the named profile, not to the one signed in.
TEST_F(WebIntake, ASolicitorImportsOnlyForThemselves) {
    state_->set_session(tb::Session{"profile-velmor", false});
    EXPECT_EQ(fail("import_web_intake_pack", from_bytes("{}", "profile-master")), "Validation error: Signed in as a different profile.");
    EXPECT_EQ(ok("import_web_intake_pack", from_bytes("{}", "profile-velmor"))["profile_id"], "profile-velmor");
    sign_in_master();
    EXPECT_EQ(ok("import_web_intake_pack", from_bytes("{}", "profile-velmor"))["profile_id"], "profile-velmor");
}

}  // namespace
}  // namespace tbtest
