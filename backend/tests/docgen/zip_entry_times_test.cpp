// The ZIP writer stores an entry's time as the local clock reads it; whatever
// zone the machine keeps, every archive the program writes dates its entries
// with the UTC moment it was made.
#include <chrono>
#include <ctime>
#include <functional>

#include "client_services/client_services_fixture.hpp"
#include "services/docgen/docx_fill.hpp"
#include "support/scoped_env.hpp"
#include "support/zip_files.hpp"

namespace tbtest {
namespace {

using ZipEntryTimes = ClientServicesFixture;

TEST_F(ZipEntryTimes, EveryWriterDatesItsEntriesInUtcWhateverTheLocalZone) {
    const std::string id = matter({{"reference", "QB/7"}});
    // The matter exports need someone signed in.
    state_->set_session(tb::Session{"profile-master", true});
    int case_exports = 0;
    // The client services' clock is fixed; the others read the real one.
    const std::time_t fixed = std::chrono::system_clock::to_time_t(at(1));
    struct Writer {
        const char* what;
        std::function<std::string()> zip;
        bool on_fixed_clock;
    };
    const std::vector<Writer> writers = {
        {"a DOCX fill",
         [] {
             auto r = tb::docgen::fill_docx_template(docx_of({"Dear {{name}}"}), {{"name", "Aoife"}});
             EXPECT_TRUE(r.ok());
             return r.ok() ? r.value() : std::string();
         },
         false},
        {"the lender pack",
         [&] { return read_bytes(ok("lender_pack_build", {{"matterId", id}, {"panelId", "boi"}}).get<std::string>()); },
         false},
        {"the client pack",
         [&] {
             return read_bytes(ok("client_pack_build", {{"input", {{"matter_id", id}}}})["zip_path"].get<std::string>());
         },
         true},
        {"the hand-off package",
         [&] { return read_bytes(ok("export_matter_handoff", {{"id", id}}).get<std::string>()); },
         false},
        {"the case export",
         [&] {
             const auto chosen = outside_.path() / ("case-" + std::to_string(++case_exports) + ".zip");
             return read_bytes(ok("export_matter", {{"id", id}, {"outputPath", chosen.string()}}).get<std::string>());
         },
         false},
    };
    for (const std::string zone : {"America/New_York", "Asia/Kolkata"}) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(zone + ": " + w.what);
            std::string zip;
            std::time_t before = 0, after = 0;
            {
                ScopedEnv tz("TZ", zone);
                tzset();
                before = std::time(nullptr);
                zip = w.zip();
                after = std::time(nullptr);
            }
            tzset();
            const auto times = zip_entry_times(zip);
            ASSERT_FALSE(times.empty());
            for (std::time_t t : times) {
                EXPECT_EQ(t, times.front());
                if (w.on_fixed_clock) {
                    EXPECT_EQ(t, fixed);
                } else {
                    // The stored fields have two-second steps.
                    EXPECT_GE(t, before - 2);
                    EXPECT_LE(t, after);
                }
            }
        }
    }
}

}  // namespace
}  // namespace tbtest
