#pragma once
// The office suite (LibreOffice) as this program runs it: where its program
// is, and the user profiles its runs use.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"

namespace tb {

// Looks for LibreOffice's `soffice` in /usr/bin (then the macOS bundle), on
// the PATH, then in the usual Linux install folders. Runs anew on every call, so an install is seen at once.
std::optional<std::filesystem::path> find_soffice();

// The first `soffice` or `libreoffice` in a PATH value's folders. A folder
// named relative ("", ".", "bin") is passed over: it would be looked up
// from wherever the program was started, so a folder a document came from
// could hand it a program of that name to run.
std::optional<std::filesystem::path> soffice_on_path(const std::string& path_var);

// Removes the profiles kept for the next run (not those lent out now); a
// later run makes a new one. The process does this as it ends: std::exit
// calls it, and whatever ends the process without the handlers std::exit runs
// (std::_Exit, std::quick_exit) must call it first, or every process that
// converted leaves its profile in the temporary folder.
void remove_idle_office_profiles();

// A user profile of the suite's, lent to one run at a time.
//
// A run with a fresh profile first fills it (settings, the bundled
// extensions' registration); a profile that a run has filled is kept for the
// next one, so only the process's first conversion pays for that. Two runs
// never share a profile: the suite hands a run whose profile is in use over
// to the process using it. So each run borrows a profile nobody else holds,
// a new one when all are lent out, and gives it back when it is done. A run
// that failed, timed out or was killed may have left its profile half
// written or locked: it spoils it, and the profile is removed instead of
// lent again. Profiles are private folders (owner only) in the temporary
// folder, removed when the process ends (see remove_idle_office_profiles).
class OfficeProfile {
public:
    OfficeProfile(OfficeProfile&& o) noexcept : path_(std::move(o.path_)), spoiled_(o.spoiled_) { o.path_.clear(); }
    OfficeProfile(const OfficeProfile&) = delete;
    OfficeProfile& operator=(const OfficeProfile&) = delete;
    OfficeProfile& operator=(OfficeProfile&&) = delete;
    ~OfficeProfile();

    const std::filesystem::path& path() const { return path_; }
    // The run did not end well: the profile is not lent again.
    void spoil() { spoiled_ = true; }

    // A profile no other run holds: a kept one, or a new one.
    static Result<OfficeProfile> borrow();

private:
    explicit OfficeProfile(std::filesystem::path p) : path_(std::move(p)) {}
    std::filesystem::path path_;
    bool spoiled_ = false;
};

}  // namespace tb
