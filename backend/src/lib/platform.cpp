#include "lib/platform.hpp"

#include "base/child_descriptors.hpp"
#include "base/crypto.hpp"
#include "base/file_names.hpp"
#include "base/home_folder.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

extern char** environ;

namespace tb::platform {

namespace fs = std::filesystem;

namespace {
// A folder given relative is taken from where the program was started, once:
// the documents' stored paths are made from it, and a later start from
// another folder must still find them.
Result<fs::path> from_where_started(const fs::path& given) {
    std::error_code ec;
    fs::path full = fs::absolute(given, ec);
    if (ec) return io_error_from_errno(ec.value(), given.string());
    return full;
}
}  // namespace

Result<fs::path> resolve_data_dir(const std::optional<std::string>& explicit_dir) {
    if (explicit_dir && !explicit_dir->empty()) return from_where_started(*explicit_dir);
    if (const char* d = std::getenv("TOLLBRAE_DATA_DIR"); d && *d) return from_where_started(d);
    // A relative XDG_DATA_HOME is no folder of the user's (the XDG rule): it
    // would put the database wherever the program happened to be started.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return fs::path(x) / "tollbrae";
    if (auto home = files::home_folder()) return *home / ".local" / "share" / "tollbrae";
    return AppError::other(
        "The application data folder cannot be found: no home folder is known (HOME and USERPROFILE are not set "
        "to a full path) and neither XDG_DATA_HOME nor TOLLBRAE_DATA_DIR names one. Set HOME, or start with "
        "--data-dir <folder>.");
}

namespace {
// Starts a helper program detached, without a shell, so no argument is ever
// interpreted as shell syntax, and with none of this program's connections
// or files: a viewer it opens may run for hours.
Result<void> spawn_detached(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    pid_t pid;
    int rc = files::close_inherited_descriptors(fa);
    if (rc == 0) rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return io_error_from_errno(rc, "cannot start " + argv[0]);
    // Reap it in the background so no zombie is left.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return {};
}
}  // namespace

bool is_openable_url(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:", "tel:"})
        if (url.rfind(scheme, 0) == 0) return true;
    return false;
}

Result<void> open_url(const std::string& url) {
    if (!is_openable_url(url)) return AppError::validation("URL not allowed: " + url);
    return spawn_detached({"xdg-open", url});
}

bool is_launchable(const fs::path& p) {
    std::error_code ec;
    auto st = fs::status(p, ec);
    if (ec) return true;
    if (st.type() == fs::file_type::directory) return false;
    if (st.type() != fs::file_type::regular) return true;
    using fs::perms;
    if ((st.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none) return true;
    // Types a desktop runs rather than shows, whatever their mode bits.
    static const char* const kRun[] = {".desktop", ".sh",  ".bash", ".run", ".appimage", ".exe", ".msi", ".bat",
                                       ".cmd",     ".com", ".scr",  ".ps1", ".vbs",      ".js",  ".jar", ".py",
                                       ".pl",      ".rb",  ".lnk",  ".url", ".hta",      ".cpl", ".reg", ".deb",
                                       ".rpm",     ".flatpakref", ".snap"};
    std::string ext = p.extension().string();
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* r : kRun)
        if (ext == r) return true;
    return false;
}

Result<void> open_path(const std::string& path) {
    std::error_code ec;
    if (path.find('\0') != std::string::npos || !fs::exists(path, ec)) return AppError::not_found("no such file or folder");
    if (is_launchable(path)) return AppError::validation("Only documents and folders can be opened");
    return spawn_detached({"xdg-open", path});
}

Result<void> reveal_item_in_dir(const std::vector<std::string>& paths) {
    if (paths.empty()) return AppError::validation("no path to reveal");
    const std::string& path = paths.front();
    std::error_code ec;
    // A path the system cannot take (too long, a NUL inside) or that names
    // nothing is a plain refusal, never a failure of the bridge.
    if (path.find('\0') != std::string::npos || !fs::exists(path, ec)) return AppError::not_found("no such file or folder");
    fs::path p(path);
    fs::path folder = fs::is_directory(p, ec) ? p : p.parent_path();
    // File managers differ in how they select a file; opening its folder works everywhere.
    return spawn_detached({"xdg-open", folder.string()});
}

std::string file_filter_pattern(const std::string& extension) {
    std::string out = "*.";
    for (char c : extension) {
        // A to Z only, whatever the locale: any other byte is kept as it is.
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z') {
            out += '[';
            out += lower;
            out += static_cast<char>(lower - 'a' + 'A');
            out += ']';
        } else if (c == '*' || c == '?' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else if (c == '\\') {
            out += "\\\\";  // the glob's escape, escaped
        } else {
            out += c;
        }
    }
    return out;
}

Dialogs& Dialogs::instance() {
    static Dialogs d;
    return d;
}

void Dialogs::set_provider(Provider p) {
    std::lock_guard lk(m_);
    provider_ = std::move(p);
}

Result<nlohmann::json> Dialogs::show(const std::string& kind, const nlohmann::json& options) {
    if (const char* script = std::getenv("TOLLBRAE_DIALOG_SCRIPT"); script && *script) {
        std::lock_guard lk(m_);
        std::ifstream in(script);
        if (!in) return AppError::io(std::string("cannot read dialog script ") + script);
        nlohmann::json answers = nlohmann::json::parse(in, nullptr, false);
        if (!answers.is_array() || answers.empty()) return nlohmann::json(nullptr);
        nlohmann::json first = answers.front();
        answers.erase(answers.begin());
        std::ofstream(script) << answers.dump();
        return first;
    }
    Provider p;
    {
        std::lock_guard lk(m_);
        p = provider_;
    }
    if (!p) return AppError::other("No dialog is available in this mode");
    return p(kind, options);
}

DeepLinks& DeepLinks::instance() {
    static DeepLinks d;
    return d;
}

void DeepLinks::set_current(std::vector<std::string> urls) {
    std::lock_guard lk(m_);
    current_ = std::move(urls);
}

std::optional<std::vector<std::string>> DeepLinks::current() const {
    std::lock_guard lk(m_);
    return current_;
}

bool is_deep_link(const std::string& arg) { return arg.rfind("tollbrae://", 0) == 0; }

namespace {
// The program as one argument of a desktop entry's Exec line: quoted, with
// the characters a quoted argument reserves escaped, a "%" doubled (it
// would start a field code), and then escaped again as the entry's string
// values are (a backslash doubled, a line break written "\n"), so a folder
// named with any of them still starts this program when a link is opened.
std::string desktop_exec_argument(const std::string& program) {
    std::string out = "\"";
    for (char ch : program) {
        switch (ch) {
            case '"': case '`': case '$': out += "\\\\"; out += ch; break;
            case '\\': out += "\\\\\\\\"; break;
            case '%': out += "%%"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += ch;
        }
    }
    return out + "\"";
}
}  // namespace

void register_url_scheme(const fs::path& program) {
    try {
        // A relative XDG_DATA_HOME is no folder of the user's (the XDG rule,
        // as for the data folder): it would put the entry wherever the
        // program happened to be started.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        std::optional<fs::path> share;
        if (xdg && *xdg && fs::path(xdg).is_absolute()) share = fs::path(xdg);
        else if (auto home = files::home_folder()) share = *home / ".local" / "share";
        // No folder of the user's to register in: nothing is written elsewhere.
        if (!share) return;
        fs::path apps = *share / "applications";
        fs::create_directories(apps);
        fs::path desktop = apps / "tollbrae-url-handler.desktop";
        std::string content =
            "[Desktop Entry]\nType=Application\nName=Tollbrae\nExec=" + desktop_exec_argument(program.string()) +
            " %u\nTerminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/tollbrae;\n";
        std::string old;
        if (std::ifstream in{desktop}) old.assign(std::istreambuf_iterator<char>(in), {});
        if (old != content) {
            // Put in place whole: a kill meanwhile leaves the old entry, which
            // the next start finds differs and writes again.
            if (!files::write_file_replacing(desktop, content).ok()) return;
            (void)spawn_detached({"xdg-mime", "default", "tollbrae-url-handler.desktop", "x-scheme-handler/tollbrae"});
        }
    } catch (...) {
    }
}

std::string random_hex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (!crypto::random_bytes(buf.data(), buf.size())) {
        std::cerr << "[shell] no secure random source\n";
        std::abort();
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : buf) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

bool secrets_equal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return crypto::equal_in_constant_time(a.data(), b.data(), a.size());
}

}  // namespace tb::platform
