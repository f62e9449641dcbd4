#pragma once
// An installation for the demonstration pack. The pack generates its
// documents through the tools as the user's commands do; without the office
// suite they come out at once, with the simple PDF writer.
#include <cstdlib>
#include <optional>
#include <string>

#include "matters/matters_fixture.hpp"

namespace tbtest {

class ShowcaseFixture : public MattersFixture {
protected:
    void SetUp() override {
        const char* was = std::getenv("TOLLBRAE_SOFFICE");
        soffice_ = was ? std::optional<std::string>(was) : std::nullopt;
        ::setenv("TOLLBRAE_SOFFICE", "/nonexistent/soffice", 1);
        MattersFixture::SetUp();
    }
    void TearDown() override {
        MattersFixture::TearDown();
        if (soffice_) ::setenv("TOLLBRAE_SOFFICE", soffice_->c_str(), 1);
        else ::unsetenv("TOLLBRAE_SOFFICE");
    }
    std::optional<std::string> soffice_;
};

}  // namespace tbtest
