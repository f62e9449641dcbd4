#include "services/office_suite.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tb {

namespace {
bool is_executable(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}
}  // namespace

std::optional<std::filesystem::path> find_soffice() {
    // TOLLBRAE_SOFFICE lets tests and unusual installs name the program directly.
    if (const char* forced = std::getenv("TOLLBRAE_SOFFICE"); forced && *forced) {
        if (is_executable(forced)) return std::filesystem::path(forced);
        return std::nullopt;
    }
    if (const char* path = std::getenv("PATH")) {
        std::stringstream ss(path);
        std::string dir;
        while (std::getline(ss, dir, ':')) {
            if (dir.empty()) continue;
            for (const char* name : {"soffice", "libreoffice"}) {
                auto p = std::filesystem::path(dir) / name;
                if (is_executable(p)) return p;
            }
        }
    }
    const std::vector<std::filesystem::path> usual = {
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
    for (const auto& e : std::filesystem::directory_iterator("/opt", ec)) {
        auto name = e.path().filename().string();
        if (name.rfind("libreoffice", 0) == 0) {
            auto p = e.path() / "program" / "soffice";
            if (is_executable(p)) return p;
        }
    }
    return std::nullopt;
}

}  // namespace tb
