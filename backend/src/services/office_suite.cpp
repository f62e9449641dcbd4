#include "services/office_suite.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace tb {

namespace fs = std::filesystem;

namespace {
bool is_executable(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// More profiles than this are never kept idle: one more is made only while
// that many conversions run at once, and dropped when it comes back.
constexpr std::size_t kKeptProfiles = 2;

// The profiles not lent out. Never destroyed: a conversion still running on
// another thread when the process ends gives its profile back to it.
struct KeptProfiles {
    std::mutex m;
    std::vector<fs::path> idle;
};

KeptProfiles& kept() {
    static KeptProfiles* k = [] {
        auto* made = new KeptProfiles;
        std::atexit(remove_idle_office_profiles);
        return made;
    }();
    return *k;
}
}  // namespace

void remove_idle_office_profiles() {
    std::vector<fs::path> idle;
    {
        std::lock_guard lk(kept().m);
        idle.swap(kept().idle);
    }
    std::error_code ec;
    for (const auto& p : idle) fs::remove_all(p, ec);
}

std::optional<fs::path> soffice_on_path(const std::string& path_var) {
    std::stringstream ss(path_var);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        if (dir.empty() || !fs::path(dir).is_absolute()) continue;
        for (const char* name : {"soffice", "libreoffice"}) {
            auto p = fs::path(dir) / name;
            if (is_executable(p)) return p;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> find_soffice() {
    // TOLLBRAE_SOFFICE lets tests and unusual installs name the program directly.
    // One named relative is taken from where the program was started, and
    // answered by its full path.
    if (const char* forced = std::getenv("TOLLBRAE_SOFFICE"); forced && *forced) {
        std::error_code ec;
        const fs::path full = fs::absolute(forced, ec).lexically_normal();
        if (!ec && is_executable(full)) return full;
        return std::nullopt;
    }
    // The suite's own install places come first, whatever the PATH holds.
    for (const char* fixed : {"/usr/bin/soffice", "/usr/bin/libreoffice",
                              "/Applications/LibreOffice.app/Contents/MacOS/soffice"})
        if (is_executable(fixed)) return fs::path(fixed);
    if (const char* path = std::getenv("PATH"))
        if (auto found = soffice_on_path(path)) return found;
    const std::vector<fs::path> usual = {
        "/usr/lib/libreoffice/program/soffice",
        "/opt/libreoffice/program/soffice",
        "/usr/local/lib/libreoffice/program/soffice",
        "/snap/bin/libreoffice",
        "/var/lib/flatpak/exports/bin/org.libreoffice.LibreOffice",
    };
    for (const auto& p : usual)
        if (is_executable(p)) return p;
    // Versioned folders such as /opt/libreoffice24.2/program/soffice.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/opt", ec)) {
        auto name = e.path().filename().string();
        if (name.rfind("libreoffice", 0) == 0) {
            auto p = e.path() / "program" / "soffice";
            if (is_executable(p)) return p;
        }
    }
    return std::nullopt;
}

Result<OfficeProfile> OfficeProfile::borrow() {
    auto& k = kept();
    {
        std::lock_guard lk(k.m);
        while (!k.idle.empty()) {
            fs::path p = std::move(k.idle.back());
            k.idle.pop_back();
            // One removed meanwhile (a cleaner of the temporary folder) is
            // passed over; the suite would make it again, but not private.
            std::error_code ec;
            if (fs::is_directory(p, ec)) return OfficeProfile(std::move(p));
        }
    }
    // mkdtemp makes the folder owner-only.
    std::string tmpl = (fs::temp_directory_path() / "tollbrae-office-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return io_error_from_errno(errno, "could not create the office suite profile folder");
    return OfficeProfile(fs::path(tmpl));
}

OfficeProfile::~OfficeProfile() {
    if (path_.empty()) return;
    if (!spoiled_) {
        auto& k = kept();
        std::lock_guard lk(k.m);
        if (k.idle.size() < kKeptProfiles) {
            k.idle.push_back(std::move(path_));
            return;
        }
    }
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace tb
