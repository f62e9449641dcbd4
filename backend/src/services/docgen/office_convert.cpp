#include "services/docgen/office_convert.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "base/utf8.hpp"
#include "services/office_suite.hpp"

extern char** environ;

namespace tb::docgen {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxCapture = 64 * 1024;

struct RunOutcome {
    bool started = false;
    std::string start_error;
    bool timed_out = false;
    bool exited_ok = false;
    std::string failure;  // exit status or signal, when not ok
    std::string err;      // standard error, capped
};

std::string file_url(const fs::path& p) {
    std::string out = "file://";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) out.push_back(static_cast<char>(c));
        else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
};

RunOutcome run_with_limit(const fs::path& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit) {
    RunOutcome r;
    Pipe out, err;
    if (::pipe2(out.fd, O_CLOEXEC) != 0 || ::pipe2(err.fd, O_CLOEXEC) != 0) {
        r.start_error = std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err.fd[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so a hung suite is stopped with every helper
    // process it started.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> argv_s{program.string()};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        r.start_error = std::strerror(rc);
        return r;
    }
    r.started = true;
    ::close(out.fd[1]);
    out.fd[1] = -1;
    ::close(err.fd[1]);
    err.fd[1] = -1;

    auto deadline = std::chrono::steady_clock::now() + limit;
    auto remaining_ms = [&] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    std::string discard;
    bool out_open = true, err_open = true;
    int status = 0;
    bool reaped = false;
    std::chrono::steady_clock::time_point drain_until{};
    while (true) {
        if (!reaped) {
            pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid) reaped = true;
        }
        if (reaped && !out_open && !err_open) break;
        // The program has ended: read what it left in the pipes, but do not
        // wait long for helpers that may have kept them open.
        if (reaped && drain_until == std::chrono::steady_clock::time_point{})
            drain_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        if (reaped && std::chrono::steady_clock::now() >= drain_until) break;
        int left = remaining_ms();
        if (left == 0 && !reaped) {
            r.timed_out = true;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return r;
        }
        std::vector<pollfd> fds;
        if (out_open) fds.push_back({out.fd[0], POLLIN, 0});
        if (err_open) fds.push_back({err.fd[0], POLLIN, 0});
        if (fds.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
            continue;
        }
        int pr = ::poll(fds.data(), fds.size(), std::min(left, 50));
        if (pr < 0 && errno != EINTR) break;
        for (auto& p : fds) {
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = ::read(p.fd, buf, sizeof buf);
            bool is_err = p.fd == err.fd[0];
            if (n <= 0) {
                (is_err ? err_open : out_open) = false;
                continue;
            }
            std::string& sink = is_err ? r.err : discard;
            if (sink.size() < kMaxCapture) sink.append(buf, static_cast<size_t>(std::min<ssize_t>(n, static_cast<ssize_t>(kMaxCapture - sink.size()))));
        }
    }
    if (!reaped) ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) r.exited_ok = true;
    else if (WIFEXITED(status)) r.failure = "exit status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) r.failure = "terminated by signal " + std::to_string(WTERMSIG(status));
    return r;
}

// A private profile folder for one run, removed when the run is over.
struct ProfileDir {
    fs::path path;
    bool owned = false;
    ~ProfileDir() {
        if (owned) {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    }
};

Result<void> make_profile(const OfficeConvertOptions& opts, ProfileDir& dir) {
    if (!opts.profile_dir.empty()) {
        std::error_code ec;
        fs::create_directories(opts.profile_dir, ec);
        if (ec) return AppError::io("could not create the office suite profile folder: " + ec.message());
        fs::permissions(opts.profile_dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        dir.path = opts.profile_dir;
        return ok();
    }
    std::string tmpl = (fs::temp_directory_path() / "tollbrae-office-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return io_error_from_errno(errno, "could not create the office suite profile folder");
    dir.path = tmpl;
    dir.owned = true;
    return ok();
}

std::string lossy(const std::string& s) {
    // Standard error is shown to the user as text; keep it readable.
    std::string out;
    for (unsigned char c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
    return out;
}

struct Conversion {
    const char* target;       // "pdf" or "docx"
    const char* what;         // "PDF" or "DOCX"
};

Result<fs::path> run_conversion(const fs::path& soffice, const fs::path& input, const fs::path& expected,
                                const Conversion& c, const OfficeConvertOptions& opts) {
    // A file left by an earlier run must not pass for this run's result.
    std::error_code ec;
    fs::remove(expected, ec);
    if (ec) return AppError::io("could not remove the old " + expected.string() + ": " + ec.message());

    ProfileDir profile;
    TB_TRY_VOID(make_profile(opts, profile));
    std::vector<std::string> args = {"-env:UserInstallation=" + file_url(profile.path),
                                     "--headless",
                                     "--nologo",
                                     "--nofirststartwizard",
                                     "--norestore",
                                     "--convert-to",
                                     c.target,
                                     "--outdir",
                                     input.parent_path().string(),
                                     input.string()};
    auto r = run_with_limit(soffice, args, opts.timeout);
    if (!r.started) return AppError::other("LibreOffice failed to start: " + r.start_error);
    if (r.timed_out) {
        fs::remove(expected, ec);  // a half-written file is no result
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(opts.timeout).count();
        return AppError::other(std::string("LibreOffice ") + c.what + " conversion timed out after " +
                               std::to_string(secs) + " seconds and was stopped");
    }
    if (!r.exited_ok) {
        std::string detail = lossy(r.err);
        if (detail.empty()) detail = r.failure;
        return AppError::other(std::string("LibreOffice ") + c.what + " conversion failed: " + detail);
    }
    if (!fs::is_regular_file(expected, ec)) return AppError::other("LibreOffice did not produce " + expected.string());
    return expected;
}


}  // namespace

Result<std::string> convert_docx_to_pdf(const fs::path& docx_in, const OfficeConvertOptions& opts) {
    auto soffice = find_soffice();
    if (!soffice)
        return AppError::other(
            "LibreOffice not found \xE2\x80\x94 install LibreOffice for Word-quality PDF export, or open the Word "
            "file directly.");
    std::error_code ec;
    fs::path docx = fs::absolute(docx_in, ec);
    if (ec || docx.parent_path().empty()) return AppError::other("DOCX has no parent directory");
    std::string stem = docx.stem().string();
    // The converted file is found by name; the name must survive as text.
    if (stem.empty() || !utf8::is_valid(stem)) return AppError::other("Invalid DOCX filename");
    if (!fs::is_regular_file(docx, ec)) return AppError::not_found("DOCX file " + docx.string());

    fs::path expected = docx.parent_path() / (stem + ".pdf");
    TB_TRY(auto produced, run_conversion(*soffice, docx, expected, {"pdf", "PDF"}, opts));
    std::ifstream in(produced, std::ios::binary);
    if (!in) return io_error_from_errno(errno, "could not read " + produced.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    if (bytes.rfind("%PDF-", 0) != 0)
        return AppError::other("LibreOffice did not produce a valid PDF at " + produced.string());
    return bytes;
}

Result<fs::path> convert_doc_to_docx(const fs::path& source_in, const OfficeConvertOptions& opts) {
    auto soffice = find_soffice();
    if (!soffice)
        return AppError::other("LibreOffice not found \xE2\x80\x94 install LibreOffice to convert legacy Word forms.");
    std::error_code ec;
    fs::path source = fs::absolute(source_in, ec);
    if (ec || source.parent_path().empty()) return AppError::other("Source file has no parent directory");
    std::string stem = source.stem().string();
    if (stem.empty() || !utf8::is_valid(stem)) return AppError::other("Invalid source filename");
    if (!fs::is_regular_file(source, ec)) return AppError::not_found("Word file " + source.string());
    if (source.extension() == ".docx")
        return AppError::validation("The file is already a Word (.docx) document");
    fs::path expected = source.parent_path() / (stem + ".docx");
    return run_conversion(*soffice, source, expected, {"docx", "DOCX"}, opts);
}

}  // namespace tb::docgen
