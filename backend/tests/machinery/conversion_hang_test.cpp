// A conversion whose office suite hangs is stopped at its time limit and
// reported, and commands keep being answered meanwhile and afterwards.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "matters/matters_fixture.hpp"
#include "services/docgen/office_convert.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

class HungConversion : public MattersFixture {
protected:
    std::optional<std::string> old_env_;
    void SetUp() override {
        MattersFixture::SetUp();
        if (const char* v = std::getenv("TOLLBRAE_SOFFICE")) old_env_ = v;
        auto script = dir_.path() / "soffice";
        std::ofstream(script) << "#!/bin/sh\nsleep 30 & sleep 30\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("TOLLBRAE_SOFFICE", script.c_str(), 1);
    }
    void TearDown() override {
        if (old_env_) ::setenv("TOLLBRAE_SOFFICE", old_env_->c_str(), 1);
        else ::unsetenv("TOLLBRAE_SOFFICE");
    }
};

TEST_F(HungConversion, IsStoppedWithinTheLimitAndCommandsAreStillAnswered) {
    auto docx = dir_.path() / "letter.docx";
    std::ofstream(docx) << "docx";
    tb::docgen::OfficeConvertOptions opts;
    opts.timeout = std::chrono::milliseconds(800);
    auto start = std::chrono::steady_clock::now();
    auto pending = std::async(std::launch::async, [&] { return tb::docgen::convert_docx_to_pdf(docx, opts); });

    // While the suite hangs, another command gets its answer.
    auto during = call("pipeline_get_conveyancing", json::object());
    EXPECT_TRUE(during.ok) << during.error_text();
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto r = pending.get();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message().rfind("LibreOffice PDF conversion timed out", 0), 0u) << r.error().message();
    EXPECT_FALSE(fs::exists(dir_.path() / "letter.pdf"));

    auto after = call("pipeline_get_conveyancing", json::object());
    EXPECT_TRUE(after.ok) << after.error_text();
}

}  // namespace
}  // namespace tbtest
