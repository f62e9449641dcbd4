#pragma once
// Linux stand-ins for the desktop platform: where data lives, opening paths
// and URLs with the system, native dialogs and deep links.
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"

namespace tb::platform {

// --data-dir, else $TOLLBRAE_DATA_DIR, else $XDG_DATA_HOME/tollbrae (a full
// path), else ~/.local/share/tollbrae; a folder given relative is taken from
// where the program was started. With none of them known the start is
// refused in words: the practice's data is never put in a shared or a
// made-up place.
Result<std::filesystem::path> resolve_data_dir(const std::optional<std::string>& explicit_dir);

// Opens a URL with the system's handler; only http, https, mailto and tel are allowed.
Result<void> open_url(const std::string& url);
// Opens a local document or folder with its default application; never a
// program (a file with an execute bit or of a type a desktop runs).
Result<void> open_path(const std::string& path);
// Whether opening `p` would start a program rather than show something.
bool is_launchable(const std::filesystem::path& p);
// Shows the file in its folder.
Result<void> reveal_item_in_dir(const std::vector<std::string>& paths);
bool is_openable_url(const std::string& url);

// Native open/save dialogs. The window installs a GTK provider; tests install
// answers through TOLLBRAE_DIALOG_SCRIPT (a JSON array of answers, each a path
// string, a list of paths, or null for "cancelled", taken in order).
class Dialogs {
public:
    using Provider = std::function<Result<nlohmann::json>(const std::string& kind, const nlohmann::json& options)>;
    static Dialogs& instance();
    void set_provider(Provider p);
    // kind: "open" or "save". Answers the chosen path(s), or null when cancelled.
    Result<nlohmann::json> show(const std::string& kind, const nlohmann::json& options);

private:
    std::mutex m_;
    Provider provider_;
};

// The glob an open dialog's filter matches for one extension ("pdf" gives
// "*.[pP][dD][fF]"): the dialog's own patterns heed case, and a scanner's
// "SCAN0001.PDF" must be offered where a PDF is asked for. The glob's own
// characters are matched as themselves.
std::string file_filter_pattern(const std::string& extension);

// Deep links ("tollbrae://matter/<id>"): the URLs the process was started with.
class DeepLinks {
public:
    static DeepLinks& instance();
    void set_current(std::vector<std::string> urls);
    std::optional<std::vector<std::string>> current() const;

private:
    mutable std::mutex m_;
    std::optional<std::vector<std::string>> current_;
};

bool is_deep_link(const std::string& arg);

// Registers the "tollbrae" URL scheme for the user through a .desktop file and
// xdg-mime. Failures are ignored: links with the scheme then simply do not reach us.
void register_url_scheme(const std::filesystem::path& program);

// A random secret as hex text (OpenSSL).
std::string random_hex(std::size_t bytes);
// Constant-time text comparison for secrets.
bool secrets_equal(const std::string& a, const std::string& b);

}  // namespace tb::platform
