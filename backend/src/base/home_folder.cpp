#include "base/home_folder.hpp"

#include <cstdlib>

namespace tb::files {

std::optional<std::filesystem::path> home_folder() {
    for (const char* name : {"USERPROFILE", "HOME"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::filesystem::path p(v);
        if (p.is_absolute()) return p;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tb::files
