#pragma once
#include <filesystem>
#include <optional>

namespace tb {

// Looks for LibreOffice's `soffice` on the PATH, then in the usual Linux
// install folders. Runs anew on every call, so an install is seen at once.
std::optional<std::filesystem::path> find_soffice();

}  // namespace tb
