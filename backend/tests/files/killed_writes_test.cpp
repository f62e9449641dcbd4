// A write killed at any point leaves no part of a file under the name it was
// to take, and nothing the next start does not take away. Each writer below
// is held where a kill finds the most on the disk (its content written under
// a working name and the name not yet taken, or the office suite converting
// through its working files): no new name is there but working names of this
// process, and a file that was there is as it was. What lies there then is
// copied under the same names of a process that has ended, as a kill would
// leave it; the writer is let go and puts its own files in place, and the
// next start removes every copy, and nothing else.
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <unistd.h>

#include "base/file_names.hpp"
#include "base/staged_file.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "services/tool_exports.hpp"
#include "services/output_files.hpp"
#include "support/command_fixture.hpp"
#include "support/held_office.hpp"
#include "support/held_point.hpp"
#include "support/office_suite_as.hpp"
#include "support/pictures.hpp"
#include "support/processes.hpp"
#include "support/working_files.hpp"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under `root` with its bytes, by its path below it.
std::map<std::string, std::string> files_under(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::regular)
            out[fs::relative(it->path(), root).string()] = read_whole(it->path());
    return out;
}

// The first component of `relative` that is a working name of a process, or
// nothing when none is.
std::optional<fs::path> working_part(const fs::path& root, const fs::path& relative) {
    fs::path at = root;
    for (const auto& part : relative) {
        at /= part;
        if (tb::files::is_staged_name(part.string())) return at;
    }
    return std::nullopt;
}

// `working` as another process of this machine would have named it.
fs::path as_process(const fs::path& working, const std::string& pid) {
    const std::string me = "-" + std::to_string(::getpid()) + "-";
    std::string name = working.filename().string();
    name.replace(name.rfind(me), me.size(), "-" + pid + "-");
    return working.parent_path() / name;
}

class KilledWrites : public CommandFixture {
protected:
    OfficeSuiteAs no_suite_{kNoOfficeSuite};
};

TEST_F(KilledWrites, NoPartOfAFileTakesItsNameAndTheNextStartRemovesWhatAKilledWriteLeft) {
    const GoneAndRunning p;
    const fs::path data = dir_.path();
    const fs::path exports = outside_.path() / "exports";
    exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', ?1) WHERE id = 'default'",
         exports.string());
    const std::string matter = ok("create_matter", {{"input",
                                                     {{"title", "Sale of 3 Quay St"},
                                                      {"client_name", "Aoife Brennan"},
                                                      {"profile_id", "profile-master"},
                                                      {"matter_type", "residential_sale"}}}})["id"];
    const std::string token = ok("portal_create_token", {{"input", {{"matter_id", matter}}}})["plain_token"];
    const std::string letter_template =
        text("SELECT id FROM lng_templates WHERE template_key = 'client_progress_update' AND deleted_at IS NULL");
    // A file of the user's already bears the letter's first name: the letter
    // takes the next, and the user's stays as it is.
    const fs::path letters = exports / tb::docgen::tool_folder_name("letters-notices", "Sale of 3 Quay St", matter);
    const std::string stem = "Letter_Client_progress_update_" + tb::docgen::utc_day_stamp();
    fs::create_directories(letters);
    std::ofstream(letters / (stem + ".pdf"), std::ios::binary) << "the user's own";
    const fs::path form = data / "official_forms" / "LR99";
    fs::create_directories(form);

    enum class HeldBy { new_file_written, office_suite };
    struct Writer {
        std::string what;
        fs::path root;  // everything it writes lies below
        HeldBy held;
        std::function<tb::Answer()> write;
        // What its files are once it is let go (the answer read back).
        std::function<void(const tb::Answer&)> made;
    };
    const std::vector<Writer> writers = {
        {"a client's upload through the portal", data / "portal_uploads", HeldBy::new_file_written,
         [&] {
             return call("portal_upload", {{"input",
                                            {{"plain_token", token},
                                             {"upload_type", "id"},
                                             {"filename", "passport.pdf"},
                                             {"content_base64", tb::files::base64_encode(page_pdf())}}}});
         },
         [&](const tb::Answer& a) {
             ASSERT_TRUE(a.ok) << a.error_text();
             EXPECT_EQ(read_whole(json::parse(a.json).get<std::string>()), page_pdf());
         }},
        {"the management company's constitution", data / "documents", HeldBy::new_file_written,
         [&] {
             return call("lmud_upload_constitution", {{"matterId", matter},
                                                      {"fileName", "Constitution.txt"},
                                                      {"contentBase64", tb::files::base64_encode("Service charge.")}});
         },
         [&](const tb::Answer& a) {
             ASSERT_TRUE(a.ok) << a.error_text();
             const std::string path = json::parse(a.json)["constitution"]["file_path"];
             EXPECT_EQ(read_whole(path), "Service charge.");
         }},
        {"a letter's Word file and PDF", exports, HeldBy::new_file_written,
         [&] {
             return call("lng_generate_letter", {{"input",
                                                  {{"matter_id", matter},
                                                   {"template_id", letter_template},
                                                   {"draft_html", nullptr},
                                                   {"actor_profile_id", nullptr}}}});
         },
         [&](const tb::Answer& a) {
             ASSERT_TRUE(a.ok) << a.error_text();
             const json g = json::parse(a.json);
             EXPECT_EQ(g["output_docx_path"], (letters / (stem + " (2).docx")).string());
             EXPECT_EQ(g["output_pdf_path"], (letters / (stem + " (2).pdf")).string());
             EXPECT_EQ(read_whole(g["output_pdf_path"].get<std::string>()).rfind("%PDF-", 0), 0u);
             EXPECT_EQ(read_whole(letters / (stem + ".pdf")), "the user's own");
         }},
        {"a legacy Word form converted", form, HeldBy::office_suite,
         [&] {
             auto converted = tb::official_forms::legacy_word_as_docx(form, "a legacy Word form");
             return converted.ok() ? tb::Answer::success(converted.value())
                                   : tb::Answer::failure(converted.error().message());
         },
         // The stand-in suite makes nothing of a legacy form.
         [&](const tb::Answer& a) { EXPECT_FALSE(a.ok); }},
    };

    std::vector<fs::path> left_by_killed;
    std::optional<fs::path> running_folder;
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        const auto before = files_under(w.root);
        std::optional<HeldPoint> point;
        std::optional<HeldOffice> office;
        if (w.held == HeldBy::new_file_written) point.emplace(tb::files::kNewFileWrittenHold);
        else office.emplace(outside_.path() / ("office-" + std::to_string(left_by_killed.size())));
        auto pending = std::async(std::launch::async, w.write);
        ASSERT_TRUE(point ? point->wait_reached() : office->wait_started());

        // What a kill now would leave: the files that were there, as they
        // were, and the rest under working names only.
        std::set<fs::path> working;
        for (const auto& [relative, bytes] : files_under(w.root)) {
            if (auto old = before.find(relative); old != before.end()) {
                EXPECT_EQ(bytes, old->second) << relative;
                continue;
            }
            auto part = working_part(w.root, relative);
            EXPECT_TRUE(part) << relative << " is written under a name a later run takes for a whole file";
            if (part) working.insert(*part);
        }
        EXPECT_EQ(working.size(), 1u);
        for (const auto& at : working) {
            const fs::path copy = as_process(at, p.gone());
            fs::copy(at, copy, fs::copy_options::recursive);
            left_by_killed.push_back(copy);
            // A working folder of a process still running is its own.
            if (fs::is_directory(at)) {
                running_folder = as_process(at, p.running());
                fs::copy(at, *running_folder, fs::copy_options::recursive);
            }
        }

        if (point) point->release();
        if (office) office->release();
        const tb::Answer answer = pending.get();
        w.made(answer);
        // Its own working file is in place, or gone with its working folder.
        for (const auto& at : working) EXPECT_FALSE(fs::exists(at)) << at;
    }
    ASSERT_TRUE(running_folder);

    state_.reset();
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(open_installation(data));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const auto& f : left_by_killed) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::is_directory(*running_folder));
    fs::remove_all(*running_folder);
    EXPECT_EQ(working_files_under(data), std::vector<std::string>{});
    EXPECT_EQ(working_files_under(exports), std::vector<std::string>{});
    EXPECT_NE(said.find("removed 3 working files from the data folder"), std::string::npos) << said;
    EXPECT_NE(said.find("removed 1 working files from the export folders"), std::string::npos) << said;
    // The letter's own files and the user's stay.
    EXPECT_EQ(files_under(letters).size(), 3u);
}

}  // namespace
}  // namespace tbtest
