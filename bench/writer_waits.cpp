// Saves sent while long commands run, over the bridge of a served process
// (`tollbrae --serve` on a fresh installation of its own), as the page sends
// them. Each long command is paired, round by round, with the same saves
// alone:
//   - the demonstration pack load (`showcase_load_pack`; the first round
//     loads it, later rounds apply it again, both convert its documents);
//   - a residential `create_matter` (its engagement notice converted by the
//     office suite);
//   - a court bundle of 50 PDFs merged (`bundle_export_document`);
//   - a bundle whose ten documents each carry a redaction;
//   - a manual back up now (`data_safety_backup_now`);
//   - a hand-off package of 200,000 time entries imported
//     (`import_matter_handoff`, on a served process of its own, whose peak
//     memory through the rounds is held to 300 MB, and whose writer trace
//     is printed after them: how many holds of 5 ms or more, and how long,
//     by what held the writer, each piece of the import named apart from
//     the log started again between two pieces).
// While the long command runs, one client sends `update_matter` after
// `update_matter` until it is answered; each round keeps the slowest of
// those saves, and the same number of saves alone is its pair. Goals: the
// slowest save during each at most 20 ms, and the rounds' slowest saves
// during at most 5 times those alone (their medians).
// Besides: the demonstration pack load at most 6 s (an absolute figure on
// this machine, not a ratio: it is what a user waits for), `create_matter`
// at most 1.2 times one office-suite conversion of its own notice's Word
// file (the suite started as the program starts it: with a profile an
// earlier run filled, kept from run to run), and the served process's peak
// memory once it has answered the page and its first command at most 30 MB,
// on the first start of a new data folder (the migrations and the seeding
// run) and on a later start of the same folder (they are skipped), the
// highest of five each;
// a clean stop (SIGTERM) after 20,000 saves, from the signal to the end of
// the process, at most 3 s (absolute, this machine); and the write-ahead log
// (`tollbrae.db-wal`) through 20,000 `update_matter` saves over four
// matters, each sent a millisecond after the last was answered, with the
// page's reads beside them, on a served process and data folder of their
// own: under 64 MB at its longest after any save, and once they are done and
// the process has settled and answered a read (SQLite leaves the file at its
// longest until the program stops).
// Each side's median, minimum and maximum are printed, the goals last with
// "met" or "NOT met".
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/app_meta.hpp"
#include "lib/dispatch.hpp"
#include "lib/startup.hpp"
#include "base/file_names.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/session.hpp"
#include "support/private_profile.hpp"
#include "support/saves_during.hpp"
#include "support/served.hpp"
#include "support/set_up.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tbbench::Paired;
using tbbench::Verdict;

constexpr int kRuns = 5;
constexpr int kDemoRuns = 3;
constexpr int kBundlePdfs = 50;
constexpr int kRedactedPdfs = 10;
constexpr int kStopSaves = 20000;
constexpr int kLogSaves = 20000;
// The long run of saves: each save is sent this long after the one before
// was answered (the writer never stands quiet for long), and the page's
// reads beside them this long after each other.
constexpr std::chrono::milliseconds kLogSavePause{1};
constexpr std::chrono::milliseconds kLogReadPause{5};
constexpr int kStarts = 5;
constexpr int kImportEntries = 200000;
constexpr int kImportRuns = 5;
// The import runs for tens of seconds: a save every 10 ms is still far more
// than a page sends.
constexpr std::chrono::milliseconds kImportSavePause{10};
// The shortest hold of the writer the import's served process traces: the
// pieces are a couple of milliseconds, and a line for each would be written
// with the writer held.
constexpr const char* kTracedHoldMs = "5";

std::string& fail_text = tbbench::first_failure();
using tbbench::invoke;

std::string new_matter(tb::AppState& st, const std::string& title, const std::string& type) {
    json m = invoke(st, "create_matter",
                    {{"input",
                      {{"title", title}, {"client_name", "Aoife Byrne"}, {"profile_id", "profile-master"},
                       {"matter_type", type}}}});
    return m.is_object() ? m.value("id", "") : "";
}

// A PDF of `pages` pages of plain text, written into `folder`.
std::string write_pdf(const fs::path& folder, const std::string& name, int pages) {
    std::vector<tb::docgen::PdfPageLayout> list(static_cast<std::size_t>(pages));
    for (int i = 0; i < pages; ++i)
        for (int line = 0; line < 30; ++line)
            pdf_push_styled_line(list[i], 40, 60 + 20 * line, 11,
                                 name + ", page " + std::to_string(i + 1) + ", paragraph " + std::to_string(line),
                                 false);
    auto r = tb::docgen::render_pdf_pages(name, list);
    if (!r.ok()) {
        if (fail_text.empty()) fail_text = "writing " + name + ": " + r.error().message();
        return {};
    }
    const fs::path p = folder / (name + ".pdf");
    if (!tb::files::write_file_replacing(p, r.value()).ok() && fail_text.empty()) fail_text = "writing " + p.string();
    return p.string();
}

// A bundle matter: `count` PDFs in its pleadings, each redacted when asked.
std::string bundle_matter(tb::AppState& st, const fs::path& incoming, const std::string& title, int count,
                          bool redacted) {
    const std::string id = new_matter(st, title, "litigation_general");
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(write_pdf(incoming, title + " " + std::to_string(i + 1), 4));
    invoke(st, "bundle_import_files", {{"matterId", id}, {"sectionKey", "pleadings"}, {"paths", paths}});
    if (redacted) {
        json d = invoke(st, "bundle_get_detail", {{"matterId", id}});
        if (!d.is_object()) return id;
        for (auto& s : d["bundles"][0]["sections"])
            if (s["key"] == "pleadings")
                for (auto& item : s["items"])
                    item["redactions"] = json::array({{{"page_index", 0}, {"x", 0.1}, {"y", 0.1}, {"w", 0.6}, {"h", 0.2}},
                                                      {{"page_index", 2}, {"x", 0.2}, {"y", 0.5}, {"w", 0.5}, {"h", 0.1}}});
        invoke(st, "bundle_save_detail", {{"detail", d}});
    }
    invoke(st, "bundle_evaluate_compliance", {{"matterId", id}});
    return id;
}

int take = 0;
std::string save_body(const std::string& matter) {
    return json{{"input", {{"id", matter}, {"internal_notes", "Rang the other side, take " + std::to_string(++take)}}}}
        .dump();
}

// The engagement notice's Word file of the newest residential matter, copied
// where the office suite can convert it again and again.
fs::path notice_word(const fs::path& exports, const fs::path& work) {
    fs::path newest;
    fs::file_time_type when{};
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(exports, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".docx") continue;
        if (it->path().filename().string().find("ngagement") == std::string::npos) continue;
        if (newest.empty() || it->last_write_time() > when) {
            newest = it->path();
            when = it->last_write_time();
        }
    }
    if (newest.empty()) return {};
    fs::create_directories(work, ec);
    const fs::path copy = work / "notice.docx";
    fs::copy_file(newest, copy, fs::copy_options::overwrite_existing, ec);
    return ec ? fs::path() : copy;
}

// The package of a matter with many time entries: its documents' entries
// as exported, and its time-billing record with one sample entry, written
// out under a new matter's id as many times as asked (manyHoursPackage).
struct ManyHours {
    std::vector<tb::docgen::ZipEntry> entries;
    std::string matter_id;
};

// A hand-off package of one time-billing matter with `entries` time entries
// under the matter id `as` (each round's import brings a matter new to the
// installation, as a colleague's hand-off does), made from the matter's own
// package in the bench's process: its sample entry written out as many
// times as asked, as text (the bench holds no parsed rows). Answers the
// package's path; empty on failure.
std::string write_many_hours(const ManyHours& from, const std::string& as, const fs::path& out, int entries) {
    std::vector<tb::docgen::ZipDiskEntry> written;
    for (const auto& e : from.entries) {
        std::string data = e.data;
        auto renamed = [&](std::string text) {
            for (std::size_t at = 0; (at = text.find(from.matter_id, at)) != std::string::npos; at += as.size())
                text.replace(at, from.matter_id.size(), as);
            return text;
        };
        if (e.name == "tool-data/time-billing.json") {
            json work = json::parse(e.data);
            json row = work["tables"]["trb_time_entries"][0];
            row["billed"] = 0;
            row["invoice_id"] = nullptr;
            row["id"] = as + "-hours-#";
            work["tables"]["trb_time_entries"] = json::array();
            work["tables"]["trb_invoices"] = json::array();
            const std::string one = row.dump();
            const std::size_t mark = one.find("hours-#") + 6;
            std::string rows;
            rows.reserve(static_cast<std::size_t>(entries) * (one.size() + 8));
            for (int i = 0; i < entries; ++i) {
                if (i) rows += ',';
                rows.append(one, 0, mark).append(std::to_string(i)).append(one, mark + 1);
            }
            std::string text = renamed(work.dump());
            const std::string empty = "\"trb_time_entries\":[]";
            text.replace(text.find(empty), empty.size(), "\"trb_time_entries\":[" + rows + "]");
            data = std::move(text);
        } else if (e.name == "matter.json" || e.name == "handoff-manifest.json") {
            data = renamed(data);
        }
        written.push_back({e.name, {}, std::move(data), false});
    }
    if (!tb::docgen::write_zip_file(out, written).ok()) return {};
    return out.string();
}

// The package the rounds' packages are made from, read from the export of
// a time-billing matter with its sample made in `data`; and in `saves_on`
// a matter of `data` for the saves.
std::optional<ManyHours> many_hours_source(const fs::path& data, std::string& saves_on) {
    auto made = tb::setup_hook(data, std::make_shared<tb::EventBus>());
    if (!made.ok()) {
        fail_text = made.error().message();
        return std::nullopt;
    }
    tb::AppState& st = *made.value();
    st.set_session(tb::Session{"profile-master", true});
    saves_on = new_matter(st, "Saves land here", "other");
    const json m = invoke(st, "create_matter",
                          {{"input",
                            {{"title", "Two hundred thousand hours"}, {"client_name", "Aoife Byrne"},
                             {"profile_id", "profile-master"}, {"matter_type", "litigation_general"},
                             {"tool_ids", {"time-billing"}}}}});
    if (!m.is_object()) return std::nullopt;
    invoke(st, "trb_load_sample_data", {{"matterId", m["id"]}});
    const json exported = invoke(st, "export_matter_handoff", {{"id", m["id"]}});
    if (!exported.is_string()) return std::nullopt;
    auto bytes = tb::files::read_file_whole(exported.get<std::string>());
    if (!bytes.ok()) return std::nullopt;
    auto read = tb::docgen::read_zip(bytes.value(), tb::docgen::kHandoffZipLimits);
    if (!read.ok()) return std::nullopt;
    return ManyHours{std::move(read).value(), m["id"].get<std::string>()};
}

// The served process's peak memory (VmHWM) once it has printed its address
// and answered the page and a first command (the settings), in MB: `runs`
// times on a data folder of its own that does not exist yet, each followed
// by a later start of the same folder. Empty lists when a start
// failed.
struct StartPeaks {
    std::vector<double> first, later;
};
StartPeaks start_peaks(const fs::path& program, const fs::path& folders, int runs) {
    StartPeaks out;
    for (int i = 0; i < runs; ++i) {
        const fs::path dir = folders / ("folder-" + std::to_string(i));
        for (std::vector<double>* peaks : {&out.first, &out.later}) {
            tbbench::Served s = tbbench::serve(program, dir);
            bool answered = false;
            if (s.pid > 0 && s.port != 0) {
                auto page = tbbench::client(s);
                const auto index = page->Get(("/?token=" + s.token).c_str());
                answered = index && index->status == 200 && tbbench::timed_call(*page, "get_settings", "{}") >= 0;
            }
            const long kb = answered ? tbbench::status_kb(s.pid, "VmHWM:") : -1;
            tbbench::stop(s);
            if (kb < 0) return {};
            peaks->push_back(kb / 1024.0);
        }
    }
    return out;
}

void report_start_peaks(std::vector<Verdict>& goals, const StartPeaks& p) {
    std::printf("== the served process's peak memory once it has answered the page and a first command (%zu starts "
                "each)\n",
                p.first.size());
    auto line = [&](const char* what, const std::vector<double>& mb) {
        const std::string goal = std::string("--serve peak memory after ") + what + ", highest";
        if (mb.empty()) {
            std::printf("  %s: a start failed; not measured\n", what);
            goals.push_back({goal, -1, 30, "MB"});
            return;
        }
        const tbbench::Spread s = tbbench::spread(mb);
        std::printf("  %-40s median %6.1f MB  min %6.1f  max %6.1f\n", what, s.median, s.min, s.max);
        goals.push_back({goal, s.max, 30, "MB"});
    };
    line("the first start of a new folder", p.first);
    line("a later start of the same folder", p.later);
}

// A save of a matter's notes as a page's autosave sends them while the user
// types an attendance note: a few kilobytes, a little longer each time.
std::string notes_body(const std::string& matter, int take_no) {
    std::string notes = "Attendance note, take " + std::to_string(take_no) + ".\n";
    for (int i = 0; notes.size() < 4000 + static_cast<std::size_t>(take_no % 50) * 20; ++i)
        notes += "Rang Seán Walsh of the other side's solicitors about the closing date and the title "
                 "documents still awaited; he will revert by Friday. ";
    return json{{"input", {{"id", matter}, {"internal_notes", notes}}}}.dump();
}

// The write-ahead log's file through `saves` saves over four matters of a
// new data folder, in MB: its longest after any save, and its length once
// they are done, the vault's copies written, the process settled and a read
// answered (negative when a save or the read failed). One client sends the
// saves, each a millisecond after the last was answered (the writer never
// quiet for long), while a second reads the matters list and a matter every
// few milliseconds, as the page does (the read pool's readers in the log
// beside the saves).
struct LogThrough {
    double longest = -1, settled = -1;
    std::vector<double> save_ms;  // every save's time, for the printout
};
LogThrough log_through_saves(const fs::path& program, const fs::path& data, int saves) {
    std::vector<std::string> four;
    {
        auto st = tb::setup_hook(data, std::make_shared<tb::EventBus>());
        if (!st.ok()) return {};
        for (const char* title : {"First of four", "Second of four", "Third of four", "Fourth of four"})
            four.push_back(new_matter(*st.value(), title, "other"));
    }
    tbbench::Served s = tbbench::serve(program, data);
    if (s.pid <= 0 || s.port == 0) return {};
    const fs::path log = data / "tollbrae.db-wal";
    auto log_mb = [&] {
        std::error_code ec;
        const auto bytes = fs::file_size(log, ec);
        return ec ? 0.0 : static_cast<double>(bytes) / (1024.0 * 1024.0);
    };
    {
        // The firm's list needs someone signed in: the master, by the PIN.
        auto signing = tbbench::client(s);
        const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
        (void)signing->Post("/invoke/set_master_pin", pin, "application/json");
        (void)signing->Post("/invoke/verify_master_pin", pin, "application/json");
    }
    std::atomic<bool> saving{true};
    std::thread page([&] {
        auto reader = tbbench::client(s);
        const std::string list = json{{"query", {{"include_all_profiles", true}}}}.dump();
        for (int i = 0; saving; ++i) {
            if (i % 2) (void)tbbench::timed_call(*reader, "get_matter", json{{"id", four[i % 4]}}.dump());
            else (void)tbbench::timed_call(*reader, "list_matters", list);
            std::this_thread::sleep_for(kLogReadPause);
        }
    });
    LogThrough out;
    auto saver = tbbench::client(s);
    double longest = 0;
    int sent = 0;
    for (; sent < saves; ++sent) {
        const double ms = tbbench::timed_call(*saver, "update_matter", notes_body(four[sent % 4], sent));
        if (ms < 0) break;
        out.save_ms.push_back(ms);
        longest = std::max(longest, log_mb());
        std::this_thread::sleep_for(kLogSavePause);
    }
    saving = false;
    page.join();
    if (sent == saves) out.longest = longest;
    if (sent == saves && tbbench::settle_after_vault_copies(s, *saver) &&
        tbbench::timed_call(*saver, "get_matter", json{{"id", four[0]}}.dump()) >= 0)
        out.settled = log_mb();
    saver.reset();
    tbbench::stop(s);
    return out;
}

}  // namespace

int main() {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "tollbrae";
    const fs::path root = fs::temp_directory_path() / ("tb-bench-writer-" + tb::db::new_uuid_v4());
    const fs::path dir = root / "data", incoming = root / "incoming";
    std::error_code ec;
    fs::create_directories(incoming, ec);
    // The export folder lies under the profile folder, which is the bench's own.
    const fs::path home = tbbench::keep_profile_inside(root);

    std::string saves_on, bundle, redacted;
    {
        auto st = tb::setup_hook(dir, std::make_shared<tb::EventBus>());
        if (!st.ok()) {
            std::fprintf(stderr, "cannot set up: %s\n", st.error().message().c_str());
            return 1;
        }
        saves_on = new_matter(*st.value(), "Saves land here", "other");
        bundle = bundle_matter(*st.value(), incoming, "Bundle of fifty", kBundlePdfs, false);
        redacted = bundle_matter(*st.value(), incoming, "Redacted bundle", kRedactedPdfs, true);
    }
    if (!fail_text.empty()) {
        std::fprintf(stderr, "cannot set up: %s\n", fail_text.c_str());
        return 1;
    }

    std::vector<Verdict> goals;
    if (tbbench::wanted("--serve peak memory after the first start and a later start"))
        report_start_peaks(goals, start_peaks(program, root / "starts", kStarts));
    tbbench::Served served = tbbench::serve(program, dir);
    if (served.pid <= 0 || served.port == 0) {
        std::fprintf(stderr, "cannot start %s --serve\n", program.c_str());
        return 1;
    }
    auto body_none = [] { return std::string("{}"); };
    // The folder holds the bench's own matters, so the load is refused as in a
    // real firm's folder unless it is confirmed.
    auto body_confirmed = [] { return std::string(R"({"confirmRealFirm":true})"); };
    auto body_export = [](const std::string& m) {
        return [m] { return json{{"matterId", m}, {"exportType", "bundle_pdf"}}.dump(); };
    };
    int residential = 0;
    auto body_create = [&] {
        return json{{"input",
                     {{"title", "Purchase of " + std::to_string(++residential) + " Strand Road"},
                      {"client_name", "Seán Walsh"}, {"profile_id", "profile-master"},
                      {"matter_type", "residential_purchase"}}}}
            .dump();
    };

    std::printf("\n== saves during long commands\n");
    auto save = [&] { return save_body(saves_on); };
    if (tbbench::wanted("slowest save during the demonstration pack load")) {
        const tbbench::SavesDuring demo =
            tbbench::saves_during_command(served, "showcase_load_pack", body_confirmed, save, kDemoRuns);
        tbbench::report_saves_during(goals, "the demonstration pack load", demo);
        goals.push_back({"demonstration pack load, median (absolute, this machine)",
                         demo.rounds.failed ? -1 : tbbench::spread(demo.long_ms).median / 1000.0, 6, "s"});
    }
    if (tbbench::wanted("slowest save during a residential create_matter"))
        tbbench::report_saves_during(goals, "a residential create_matter",
                                     tbbench::saves_during_command(served, "create_matter", body_create, save, kRuns));
    if (tbbench::wanted("slowest save during a 50-PDF bundle build"))
        tbbench::report_saves_during(
            goals, "a 50-PDF bundle build",
            tbbench::saves_during_command(served, "bundle_export_document", body_export(bundle), save, kRuns));
    if (tbbench::wanted("slowest save during a redaction of ten documents"))
        tbbench::report_saves_during(
            goals, "a redaction of ten documents",
            tbbench::saves_during_command(served, "bundle_export_document", body_export(redacted), save, kRuns));
    if (tbbench::wanted("slowest save during a manual back up now"))
        tbbench::report_saves_during(
            goals, "a manual back up now",
            tbbench::saves_during_command(served, "data_safety_backup_now", body_none, save, kRuns));

    // A large package imported, on a served process of its own, so that
    // its peak memory is the import's.
    if (tbbench::wanted("slowest save during a 200,000-entry hand-off import")) {
        const fs::path import_dir = root / "import";
        std::string import_saves_on;
        const std::optional<ManyHours> source = many_hours_source(import_dir, import_saves_on);
        // With its writer trace on (holds of kTracedHoldMs or more), so that
        // a slow save can be set beside what held the writer meanwhile.
        const fs::path trace = root / "import-writer-trace.txt";
        setenv("TOLLBRAE_WRITER_TRACE", kTracedHoldMs, 1);
        tbbench::Served importing = source ? tbbench::serve(program, import_dir, trace) : tbbench::Served{};
        unsetenv("TOLLBRAE_WRITER_TRACE");
        int round = 0;
        if (importing.pid > 0 && importing.port != 0) {
            // An import needs someone signed in: the master, by the PIN.
            auto page = tbbench::client(importing);
            const std::string pin = json{{"input", {{"pin", "4321"}}}}.dump();
            (void)page->Post("/invoke/set_master_pin", pin, "application/json");
            (void)page->Post("/invoke/verify_master_pin", pin, "application/json");
        }
        const tbbench::SavesDuring imports = tbbench::saves_during_command(
            importing, "import_matter_handoff",
            [&] {
                // Made before the round, untimed.
                const std::string as = "many-hours-" + std::to_string(++round);
                const std::string package =
                    write_many_hours(*source, as, root / (as + ".zip"), kImportEntries);
                return json{{"zipPath", package}, {"content", nullptr}}.dump();
            },
            [&] { return save_body(import_saves_on); }, kImportRuns, kImportSavePause);
        tbbench::report_saves_during(goals, "a 200,000-entry hand-off import", imports);
        const long kb = importing.pid > 0 ? tbbench::status_kb(importing.pid, "VmHWM:") : -1;
        std::printf("    the served process's peak memory through the imports: %.1f MB\n", kb / 1024.0);
        std::printf("    holds of the writer of %s ms or more through the rounds (its trace), by what held it:\n",
                    kTracedHoldMs);
        for (const auto& [what, ms] : tbbench::holds_in_trace(trace))
            std::printf("      %-62s %5zu, median %7.1f ms, longest %7.1f\n", what.c_str(), ms.size(),
                        tbbench::median(ms), ms.back());
        goals.push_back({"--serve peak memory through 200,000-entry hand-off imports",
                         kb < 0 || imports.rounds.failed ? -1 : kb / 1024.0, 300, "MB"});
        tbbench::stop(importing);
    }

    // create_matter against one conversion of its own notice by the suite.
    const fs::path work = root / "convert";
    const bool conversion = tbbench::wanted("create_matter / one office-suite conversion of its notice");
    const fs::path word = conversion ? notice_word(home, work) : fs::path();
    auto page = tbbench::client(served);
    page->set_read_timeout(600);
    if (conversion && word.empty()) {
        std::printf("\n  no engagement notice was written; create_matter against a conversion not measured\n");
        goals.push_back({"create_matter / one office-suite conversion of its notice", -1, 1.2, "x"});
    } else if (conversion) {
        const std::string url = "file://" + (work / "profile").string();
        auto convert = [&] {
            return tbbench::run_process({"soffice", "-env:UserInstallation=" + url, "--headless", "--nologo",
                                         "--nofirststartwizard", "--norestore", "--convert-to", "pdf", "--outdir",
                                         work.string(), word.string()});
        };
        convert();  // fills the profile, as the program's first conversion does its own
        Paired p = tbbench::alternate(
            kRuns, [&] { return tbbench::timed_call(*page, "create_matter", body_create()); }, convert);
        std::printf("\n");
        tbbench::report_ratio(goals, "create_matter / one office-suite conversion of its notice",
                              "create_matter (residential purchase)", "soffice --convert-to pdf, the same notice", p,
                              1.2);
    }

    page.reset();
    // The stop after a long run of saves, each answered before the vault
    // has written its copies: those still waiting are written and the
    // database closed before the process ends.
    if (tbbench::wanted("clean stop after 20,000 saves")) {
        auto saver = tbbench::client(served);
        int sent = 0;
        while (sent < kStopSaves && tbbench::timed_call(*saver, "update_matter", save_body(saves_on)) >= 0) ++sent;
        saver.reset();
        const auto asked = tbbench::Clock::now();
        tbbench::stop(served);
        const double seconds = tbbench::ms_since(asked) / 1000.0;
        std::printf("\n== a clean stop (SIGTERM) after %d saves\n  from the signal to the end of the process: %.2f s\n",
                    sent, seconds);
        goals.push_back({"clean stop after 20,000 saves (absolute, this machine)", sent == kStopSaves ? seconds : -1,
                         3, "s"});
    }
    tbbench::stop(served);

    if (tbbench::wanted("write-ahead log through 20,000 saves")) {
        const LogThrough l = log_through_saves(program, root / "log", kLogSaves);
        std::printf("\n== the write-ahead log through %d saves over four matters, one after another\n"
                    "  longest after a save %8.1f MB\n  once settled          %8.1f MB\n",
                    kLogSaves, l.longest, l.settled);
        if (!l.save_ms.empty())
            std::printf("  the saves: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms\n",
                        tbbench::median(l.save_ms), tbbench::percentile(l.save_ms, 0.99),
                        tbbench::percentile(l.save_ms, 1.0));
        goals.push_back({"write-ahead log through 20,000 saves, longest", l.longest, 64, "MB"});
        goals.push_back({"write-ahead log after 20,000 saves, settled and read", l.settled, 64, "MB"});
    }
    tbbench::print_goals(goals);
    std::printf("  (the machine may be shared with other work while this runs; the figures are this run's)\n");
    if (!std::getenv("TB_BENCH_KEEP")) fs::remove_all(root, ec);
    return 0;
}
