// Irish names in the libraries a reader reads by title: entries at one list
// position come with a fada among their plain letters, not after "Z", and
// names alike but for the fada or the case are settled by their bytes. One
// table over the lists, each through its command on a real database.
#include <functional>
#include <string>
#include <vector>

#include "support/command_fixture.hpp"

namespace tbtest {
namespace {

class LibraryNameOrder : public CommandFixture {};

TEST_F(LibraryNameOrder, EntriesAtOnePositionListWithAFadaAmongTheirPlainLetters) {
    const std::vector<std::string> names{"Zoe", "\u00d3rla", "Orla", "\u00c1ine", "Aoife", "\u00f3rla"};
    const std::vector<std::string> expected{"\u00c1ine", "Aoife", "Orla", "\u00d3rla", "\u00f3rla", "Zoe"};
    const auto list = [&](const char* command) { return [this, command] { return ok(command); }; };
    const std::string now = "2026-03-01T10:00:00Z";
    const struct {
        const char* table;
        std::function<json()> read;
        const char* name = "title";
        std::function<void()> grow = nullptr;  // adds entries where the fresh library holds too few
    } cases[] = {
        {"aft_common_library", list("aft_list_common_library")},
        {"tdr_common_library", list("tdr_list_common_library")},
        {"trb_templates", list("trb_list_templates")},
        {"cb_templates", list("bundle_list_templates"), "label"},
        {"trb_rate_rules", list("trb_list_rate_rules"), "label",
         [&] {
             for (std::size_t i = 0; i < names.size(); ++i)
                 exec("INSERT INTO trb_rate_rules (id, label, hourly_rate_cents, created_at, updated_at) "
                      "VALUES (?1, ?2, 20000, ?3, ?3)",
                      "rule-" + std::to_string(i), "Rule " + std::to_string(i), now);
         }},
        {"ca_bank_accounts", list("ca_list_bank_accounts"), "name",
         [&] {
             json account = ok("ca_list_bank_accounts").at(0);
             for (std::size_t i = 1; i < names.size(); ++i) {
                 account["id"] = "";
                 account["is_default_client_account"] = false;
                 account["name"] = "Account " + std::to_string(i);
                 ok("ca_save_bank_account", {{"account", account}});
             }
         }},
    };
    for (const auto& k : cases) {
        if (k.grow) k.grow();
        const json fresh = k.read();
        ASSERT_GE(fresh.size(), names.size()) << k.table;
        // The named entries share the first position; every other comes after them.
        exec(std::string("UPDATE ") + k.table + " SET sort_order = 100");
        for (std::size_t i = 0; i < names.size(); ++i)
            exec(std::string("UPDATE ") + k.table + " SET sort_order = 0, " + k.name + " = ?1 WHERE id = ?2", names[i],
                 fresh[i].at("id").get<std::string>());
        const json listed = k.read();
        std::vector<std::string> got;
        for (std::size_t i = 0; i < names.size() && i < listed.size(); ++i) got.push_back(listed[i].at(k.name));
        EXPECT_EQ(got, expected) << k.table;
    }
}

}  // namespace
}  // namespace tbtest
