// Both defect registers' documents, made by one piece of work over each
// tool's parts: a batch that makes nothing bills no time and announces
// nothing, and a generation stamps the register's meta with its time while
// the meta's data document keeps every other key it held.
#include <ostream>
#include <string>

#include "agricultural_farm/aft_fixture.hpp"

namespace tbtest {
namespace {

struct Register {
    std::string prefix, tool_id;
    friend void PrintTo(const Register& r, std::ostream* os) { *os << r.prefix; }
};

class RegisterDocuments : public AftFixture, public ::testing::WithParamInterface<Register> {
protected:
    // Time billing on, so that a generation logs its time entry.
    void SetUp() override {
        AftFixture::SetUp();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1, "
             "'$.tools.enabled.\"time-billing\"', json('true')) WHERE id = 'default'",
             (dir_.path() / "out").string());
        state_->set_session(tb::Session{"profile-master", true});
    }
    std::string command(const std::string& name) const { return GetParam().prefix + "_" + name; }
    std::string table(const std::string& name) const { return GetParam().prefix + "_" + name; }
    std::int64_t time_entries() {
        return count("SELECT COUNT(*) FROM trb_time_entries WHERE source_tool_id = '" + GetParam().tool_id + "'");
    }
    std::string meta_data() {
        return text("SELECT data_json FROM " + table("matter_meta") + " WHERE matter_id = '" + matter_id_ + "'");
    }
};

TEST_P(RegisterDocuments, AnEmptyBatchBillsNoTimeAndAnnouncesNothing) {
    cloud_sync_on();
    ok(command("get_detail"), {{"matterId", matter_id_}});
    const auto entries = time_entries();
    const auto outbox = count("SELECT COUNT(*) FROM sync_outbox");
    json none = ok(command("batch_generate"), {{"input", {{"matter_id", matter_id_},
                                          {"template_ids", json::array()},
                                          {"actor_profile_id", "profile-master"}}}});
    EXPECT_EQ(none["items"], json::array());
    EXPECT_EQ(time_entries(), entries);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), outbox);
}

TEST_P(RegisterDocuments, AGenerationKeepsTheMetaDataDocumentsOtherKeys) {
    ok(command("get_detail"), {{"matterId", matter_id_}});
    // A key the register does not know, as an older or newer build may leave.
    exec("UPDATE " + table("matter_meta") +
         " SET data_json = json_set(data_json, '$.kept_by_another_build', 'yes') WHERE matter_id = ?1",
         matter_id_);
    const std::string template_id =
        text("SELECT id FROM " + table("templates") + " WHERE template_key = 'risk_advice_client'");
    json g = ok(command("generate_document"), {{"input", {{"matter_id", matter_id_},
                                          {"template_id", template_id},
                                          {"actor_profile_id", "profile-master"}}}});
    const json data = json::parse(meta_data());
    EXPECT_EQ(data["kept_by_another_build"], "yes");
    EXPECT_TRUE(data["last_generated_at"].is_string());
    EXPECT_EQ(time_entries(), 1);
    EXPECT_EQ(ok(command("get_detail"), {{"matterId", matter_id_}})["meta"]["last_generated_at"].is_null(), false);
    EXPECT_EQ(g["matter_id"], matter_id_);
}

INSTANTIATE_TEST_SUITE_P(BothRegisters, RegisterDocuments,
                         ::testing::Values(Register{"aft", "agricultural-farm"},
                                           Register{"tdr", "title-defects-resolver"}));

}  // namespace
}  // namespace tbtest
