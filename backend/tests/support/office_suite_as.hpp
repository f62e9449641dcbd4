#pragma once
// TOLLBRAE_SOFFICE names `program` while in scope, and is put back after: a
// program that is not there makes every conversion fall back to the
// program's own PDF writer, fast and the same on every machine.
#include <cstdlib>
#include <optional>
#include <string>

namespace tbtest {

inline constexpr const char* kNoOfficeSuite = "/nonexistent/soffice";

class OfficeSuiteAs {
public:
    explicit OfficeSuiteAs(const std::string& program) {
        if (const char* v = std::getenv("TOLLBRAE_SOFFICE")) old_ = v;
        ::setenv("TOLLBRAE_SOFFICE", program.c_str(), 1);
    }
    ~OfficeSuiteAs() {
        if (old_) ::setenv("TOLLBRAE_SOFFICE", old_->c_str(), 1);
        else ::unsetenv("TOLLBRAE_SOFFICE");
    }
    OfficeSuiteAs(const OfficeSuiteAs&) = delete;
    OfficeSuiteAs& operator=(const OfficeSuiteAs&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace tbtest
