// A conversion whose office suite hangs is stopped at its time limit and
// reported, and commands keep being answered meanwhile and afterwards. What
// happens while the suite hangs is seen in order (a stand-in suite holds
// until the test lets it go), never by the clock.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "matters/matters_fixture.hpp"
#include "services/docgen/office_convert.hpp"
#include "support/held_office.hpp"
#include "support/office_suite_as.hpp"
#include "support/processes.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class HungConversion : public MattersFixture {};

TEST_F(HungConversion, CommandsAreAnsweredWhileTheSuiteHangs) {
    auto docx = dir_.path() / "letter.docx";
    std::ofstream(docx) << "docx";
    HeldOffice office(dir_.path());
    auto pending = std::async(std::launch::async, [&] { return tb::docgen::convert_docx_to_pdf(docx); });
    ASSERT_TRUE(office.wait_started());
    // While the suite holds, other commands get their answers.
    auto during = call("pipeline_get_conveyancing", json::object());
    office.release();
    EXPECT_TRUE(during.ok) << during.error_text();
    ASSERT_TRUE(pending.get().ok());
    EXPECT_EQ(office.log(), "run\nreleased\n");
}

TEST_F(HungConversion, IsStoppedAtItsLimitAndCommandsAreAnsweredAfterwards) {
    auto docx = dir_.path() / "letter.docx";
    std::ofstream(docx) << "docx";
    const std::string pids = (dir_.path() / "pids").string();
    auto script = dir_.path() / "soffice";
    std::ofstream(script) << "#!/bin/sh\necho $$ > '" << pids << "'\nsleep 300 & echo $! >> '" << pids
                          << "'\nsleep 300\n";
    fs::permissions(script, fs::perms::owner_all);
    OfficeSuiteAs use(script);
    tb::docgen::OfficeConvertOptions opts;
    opts.timeout = std::chrono::milliseconds(800);
    auto r = tb::docgen::convert_docx_to_pdf(docx, opts);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message().rfind("LibreOffice PDF conversion timed out", 0), 0u) << r.error().message();
    EXPECT_FALSE(fs::exists(dir_.path() / "letter.pdf"));
    EXPECT_TRUE(processes_end(pids));

    auto after = call("pipeline_get_conveyancing", json::object());
    EXPECT_TRUE(after.ok) << after.error_text();
}

}  // namespace
}  // namespace tbtest
