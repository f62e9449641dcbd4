#include "base/home_folder.hpp"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace tb::files {

std::optional<std::filesystem::path> home_folder() {
    for (const char* name : {"USERPROFILE", "HOME"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::filesystem::path p(v);
        if (!p.is_absolute()) return std::nullopt;
        // A profile folder that is not there is no user's: the default
        // folders would make it, where no user folder stands. HOME is then
        // the user's folder, as when USERPROFILE is not set.
        std::error_code ec;
        if (name == std::string_view("USERPROFILE") && !std::filesystem::is_directory(p, ec)) continue;
        return p;
    }
    return std::nullopt;
}

}  // namespace tb::files
