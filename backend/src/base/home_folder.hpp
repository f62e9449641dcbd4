#pragma once
// The user's home folder, where the program's default folders stand (the
// export folder, the data-safety vault). USERPROFILE when it names a folder
// that exists, else HOME; only a full path counts: without one a default folder would be made relative to
// wherever the program happened to be started (its own folder included), so
// each default refuses its use instead (kNoHomeFolder says why).
#include <filesystem>
#include <optional>
#include <string_view>

namespace tb::files {

std::optional<std::filesystem::path> home_folder();

// Why a default folder has no place, completed by where to choose one.
inline constexpr std::string_view kNoHomeFolder =
    " has no default: no home folder is known (HOME and USERPROFILE are not set to a full path)";

}  // namespace tb::files
