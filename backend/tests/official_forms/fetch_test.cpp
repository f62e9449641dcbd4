// Downloads against a stand-in publisher on 127.0.0.1 (the real sites are
// never asked): the first fetch caches the form, a second asks with the
// stored validators and is answered 304 without a new download, a failed
// forced download says so, and the other answers the publisher can give.
#include <gtest/gtest.h>

#include <httplib.h>

#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "base/file_names.hpp"
#include "modules/official_forms/fetch/form_cache.hpp"
#include "official_forms/forms_fixture.hpp"
#include "services/firm_templates_fields.hpp"
#include "support/held_point.hpp"

using namespace tbtest::forms;
using tbtest::json;

namespace {

// What the stand-in publisher was asked.
struct Asked {
    std::string path;
    std::string if_none_match;
    std::string if_modified_since;
    std::string user_agent;
};

class StandInPublisher {
public:
    std::string body;
    std::string content_type = "application/pdf";
    std::string etag = "\"lr17-v1\"";
    std::string last_modified = "Tue, 07 Jan 2025 10:00:00 GMT";
    int status = 200;
    bool cut_short = false;  // the connection closed before the announced body has come

    StandInPublisher() {
        srv_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lk(m_);
            asked_.push_back({req.path, req.get_header_value("If-None-Match"),
                              req.get_header_value("If-Modified-Since"), req.get_header_value("User-Agent")});
            if (status != 200) {
                res.status = status;
                return;
            }
            if (!etag.empty() && req.get_header_value("If-None-Match") == etag) {
                res.status = 304;
                return;
            }
            ++downloads_;
            if (!etag.empty()) res.set_header("ETag", etag);
            if (!last_modified.empty()) res.set_header("Last-Modified", last_modified);
            if (cut_short) {
                res.set_content_provider(body.size() + 100, content_type, [this](size_t, size_t, httplib::DataSink& sink) {
                    sink.write(body.data(), body.size());
                    return false;
                });
                return;
            }
            res.set_content(body, content_type.c_str());
        });
        port_ = srv_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { srv_.listen_after_bind(); });
    }
    ~StandInPublisher() { stop(); }
    void stop() {
        srv_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Asked> asked() {
        std::lock_guard lk(m_);
        return asked_;
    }
    int downloads() {
        std::lock_guard lk(m_);
        return downloads_;
    }

private:
    httplib::Server srv_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::vector<Asked> asked_;
    int downloads_ = 0;
};

class OfficialFormsFetch : public FormsFixture {
protected:
    StandInPublisher publisher;
    std::optional<ScopedEnv> base;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FormsFixture::SetUp());
        publisher.body = acroform_pdf({"Text_FirstApplicant_Name"});
        base.emplace(tb::official_forms::kFetchBaseEnv, publisher.base());
    }
    fs::path cached() const { return data / "official_forms" / "LR_17_3" / "official.pdf"; }
    std::size_t files_beside_cache() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(cached().parent_path()), fs::directory_iterator()));
    }
    std::string row(const std::string& column) {
        return text("SELECT COALESCE(" + column + ", '<null>') FROM official_forms WHERE id = 'of-lr17-001'");
    }
};

}  // namespace

TEST(OfficialFormsFetchUrl, OnlyALoopbackOverrideRedirectsDownloads) {
    const std::string real = "https://www.tailte.ie/en/registration/land-registry-forms/lr-form-17.pdf";
    const std::string path = "/en/registration/land-registry-forms/lr-form-17.pdf";
    {
        ScopedEnv none(tb::official_forms::kFetchBaseEnv, std::nullopt);
        EXPECT_EQ(tb::official_forms::effective_fetch_url(real), real);
    }
    struct Case {
        std::string value;
        std::string base;  // empty: ignored
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:9/", "http://127.0.0.1:9"},
        {"http://localhost:65535", "http://localhost:65535"},
        {"https://forms.example.net", ""},
        {"http://127.0.0.1.forms.example.net:80", ""},
        {"http://localhost:8080@forms.example.net", ""},
        {"http://127.0.0.1:80/elsewhere", ""},
        {"http://127.0.0.1:", ""},
        {"http://127.0.0.1:70000", ""},
        {"http://10.0.0.7:8080", ""},
        {"ftp://localhost:21", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv set(tb::official_forms::kFetchBaseEnv, c.value);
        testing::internal::CaptureStderr();
        const std::string first = tb::official_forms::effective_fetch_url(real);
        const std::string second = tb::official_forms::effective_fetch_url(real);
        const std::string said = testing::internal::GetCapturedStderr();
        if (!c.base.empty()) {
            EXPECT_EQ(first, c.base + path) << c.value;
            EXPECT_EQ(said, "") << c.value;
        } else {
            EXPECT_EQ(first, real) << c.value;
            EXPECT_EQ(second, real) << c.value;
            // One line, once, however many downloads follow.
            EXPECT_EQ(said,
                      "TOLLBRAE_OFFICIAL_FORMS_BASE_URL ignored: only http://127.0.0.1:<port> or "
                      "http://localhost:<port> is accepted\n")
                << c.value;
        }
    }
}

TEST_F(OfficialFormsFetch, FirstFetchCachesAndTheSecondIsAnswered304WithoutADownload) {
    auto first = ok("of_fetch_form", {{"id", "of-lr17-001"}});
    const fs::path cached = data / "official_forms" / "LR_17_3" / "official.pdf";
    EXPECT_EQ(first["file_path"], cached.string());
    EXPECT_EQ(first["file_format"], "pdf");
    EXPECT_EQ(first["version_label"], "LR_17_3 \xE2\x80\x94 fetched Tue, 07 Jan 2025 10:00:00 GMT");
    EXPECT_EQ(read_bytes(cached), publisher.body);
    EXPECT_EQ(row("cache_etag"), "\"lr17-v1\"");
    EXPECT_EQ(row("cache_last_modified"), "Tue, 07 Jan 2025 10:00:00 GMT");
    ASSERT_EQ(publisher.asked().size(), 1u);
    EXPECT_EQ(publisher.asked()[0].path, "/en/registration/land-registry-forms/lr-form-17.pdf");
    EXPECT_EQ(publisher.asked()[0].user_agent, "Tollbrae/0.1 (official-forms-fetch)");
    // Nothing cached yet: nothing to ask about.
    EXPECT_EQ(publisher.asked()[0].if_none_match, "");
    EXPECT_EQ(publisher.asked()[0].if_modified_since, "");

    // Generation uses the cache without asking.
    ok("of_generate_preview", {{"input", {{"form_id", "of-lr17-001"}, {"matter_id", "m1"}}}});
    EXPECT_EQ(publisher.asked().size(), 1u);

    // The user asks again: the validators go out and 304 serves the cache.
    exec("UPDATE official_forms SET last_fetched = '2020-01-01T00:00:00+00:00' WHERE id = 'of-lr17-001'");
    auto second = ok("of_fetch_form", {{"id", "of-lr17-001"}});
    ASSERT_EQ(publisher.asked().size(), 2u);
    EXPECT_EQ(publisher.asked()[1].if_none_match, "\"lr17-v1\"");
    EXPECT_EQ(publisher.asked()[1].if_modified_since, "Tue, 07 Jan 2025 10:00:00 GMT");
    EXPECT_EQ(publisher.downloads(), 1);
    EXPECT_EQ(second["file_path"], cached.string());
    EXPECT_EQ(read_bytes(cached), publisher.body);
    // The check is recorded: the form no longer reads as stale.
    EXPECT_NE(second["last_fetched"], "2020-01-01T00:00:00+00:00");
    EXPECT_EQ(second["is_stale"], false);

    // A new edition at the publisher arrives in full.
    publisher.etag = "\"lr17-v2\"";
    publisher.body = acroform_pdf({"Text_FirstApplicant_Name", "Text_7_Date"});
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(publisher.downloads(), 2);
    EXPECT_EQ(read_bytes(cached), publisher.body);
    EXPECT_EQ(row("cache_etag"), "\"lr17-v2\"");
}

// A live-fetch form is never made again for the firm's letterhead, even a
// file of the built-in shape on an older one under the rendered name: the
// publisher is not asked, and the file and its entity tag stay.
TEST_F(OfficialFormsFetch, ALiveFetchFormIsNotAskedForAgainWhenTheLetterheadChanges) {
    tb::docgen::DocLetterhead older;
    older.firm_name = "Kesterby & Partners";
    older.address_line1 = "1 Main Street";
    const std::string on_older =
        tb::docgen::build_letterhead_docx("Land Registry Form 3", {"Owner: {{client_name}}"}, older).value();
    ok("of_upload_form", {{"input", {{"form_id", "of-lr3-001"}, {"file_name", "lr_form_3.docx"},
                                     {"content_base64", tb::files::base64_encode(on_older)}}}});
    exec("UPDATE official_forms SET cache_etag = '\"lr3-v1\"', bundled_body_json = '[\"Owner: {{client_name}}\"]', "
         "display_name = 'Land Registry Form 3' WHERE id = 'of-lr3-001'");
    publisher.content_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    publisher.body = docx_of({"A new edition"});
    const auto row = [&] {
        return text("SELECT sync_version || ' ' || file_path || ' ' || cache_etag FROM official_forms "
                    "WHERE id = 'of-lr3-001'");
    };
    const std::string before = row();
    json s = ok("get_settings");
    s["firm"]["address_line1"] = "2 Quay Street";
    ok("save_settings", {{"settings", s}});
    ok("of_generate_preview", {{"input", {{"form_id", "of-lr3-001"}, {"matter_id", "m1"}}}});
    EXPECT_TRUE(publisher.asked().empty());
    EXPECT_EQ(read_bytes(data / "official_forms" / "LR_FORM_3" / "lr_form_3.docx"), on_older);
    EXPECT_EQ(row(), before);
}

// A download reads its row as the catalogue does: a column holding no text
// (a blob, or bytes that are no UTF-8) is the database's error naming that
// column, met before the publisher is asked, never a URL or a path.
TEST_F(OfficialFormsFetch, AFetchRowValueThatIsNoTextIsRefusedBeforeAnyDownload) {
    struct Case {
        std::string set;
        int index;  // of the column named, in the order the download's row is selected
    };
    const std::vector<Case> cases = {
        {"fetch_url = X'41'", 4},
        {"fetch_url = CAST(X'41FF' AS TEXT)", 4},
        {"cache_etag = X'41'", 6},
        {"file_path = CAST(X'41FF' AS TEXT)", 8},
        {"last_fetched = X'41', short_code = X'41'", 1},
    };
    const std::string columns = "fetch_url, cache_etag, file_path, last_fetched, short_code";
    exec("CREATE TABLE kept AS SELECT " + columns + " FROM official_forms WHERE id = 'of-lr17-001'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        exec("UPDATE official_forms SET " + c.set + " WHERE id = 'of-lr17-001'");
        const std::string err = fail("of_fetch_form", {{"id", "of-lr17-001"}});
        EXPECT_TRUE(err.starts_with("Database error: ")) << err;
        EXPECT_NE(err.find("at index: " + std::to_string(c.index) + ","), std::string::npos) << err;
        exec("UPDATE official_forms SET (" + columns + ") = (SELECT " + columns +
             " FROM kept) WHERE id = 'of-lr17-001'");
    }
    EXPECT_TRUE(publisher.asked().empty());
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(publisher.downloads(), 1);
}

TEST_F(OfficialFormsFetch, FailedForcedDownloadSaysSoAndKeepsTheOlderCopy) {
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    const std::string fetched_at = row("last_fetched");
    const std::string cached_bytes = read_bytes(data / "official_forms" / "LR_17_3" / "official.pdf");

    publisher.status = 500;
    std::string err = fail("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(err.rfind("Form fetch HTTP 500 Internal Server Error from "
                        "https://www.tailte.ie/en/registration/land-registry-forms/lr-form-17.pdf",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find("the older cached copy (last fetched " + fetched_at + ") was kept; it was not refreshed."),
              std::string::npos)
        << err;

    publisher.stop();  // the publisher cannot be reached at all
    err = fail("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(err.rfind("Form fetch failed: ", 0), 0u) << err;
    EXPECT_NE(err.find("older cached copy"), std::string::npos) << err;
    err = fail("of_refresh_form", {{"id", "of-lr17-001"}});
    EXPECT_NE(err.find("older cached copy"), std::string::npos) << err;

    // The row and the file are as they were, and generation still works from them.
    EXPECT_EQ(row("last_fetched"), fetched_at);
    EXPECT_EQ(read_bytes(data / "official_forms" / "LR_17_3" / "official.pdf"), cached_bytes);
    EXPECT_NE(row("file_path"), "<null>");
    ok("of_generate_preview", {{"input", {{"form_id", "of-lr17-001"}, {"matter_id", "m1"}}}});
}

TEST_F(OfficialFormsFetch, AFormOverTheSizeLimitIsRefusedAndTheCacheStaysAsItWas) {
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    const fs::path cached = data / "official_forms" / "LR_17_3" / "official.pdf";
    const std::string cached_bytes = read_bytes(cached);
    const std::string etag = row("cache_etag"), fetched_at = row("last_fetched"), label = row("version_label");

    publisher.etag = "\"lr17-huge\"";
    publisher.body = std::string(tb::official_forms::kMaxFormBytes + 1, '%');
    const std::string err = fail("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(err.rfind("Form fetch failed: the download is larger than the limit of 32 MB (33554432 bytes)", 0), 0u)
        << err;
    EXPECT_NE(err.find("older cached copy"), std::string::npos) << err;

    EXPECT_EQ(read_bytes(cached), cached_bytes);
    EXPECT_EQ(row("cache_etag"), etag);
    EXPECT_EQ(row("last_fetched"), fetched_at);
    EXPECT_EQ(row("version_label"), label);
    // Nothing else was left in the form's folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(cached.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(OfficialFormsFetch, PublisherAnswersThatAreNoForm) {
    publisher.status = 404;
    EXPECT_EQ(fail("of_fetch_form", {{"id", "of-lr17-001"}}),
              "Form fetch HTTP 404 Not Found from "
              "https://www.tailte.ie/en/registration/land-registry-forms/lr-form-17.pdf");

    // A body cut short is the transfer's own words, not a publisher out of
    // reach, and leaves no file.
    publisher.status = 200;
    publisher.cut_short = true;
    const std::string cut = fail("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(cut.rfind("transfer closed with 100 bytes remaining to read", 0), 0u) << cut;
    EXPECT_FALSE(fs::exists(cached().parent_path()));
    publisher.cut_short = false;

    publisher.content_type = "Text/HTML; charset=utf-8";
    EXPECT_EQ(fail("of_fetch_form", {{"id", "of-lr17-001"}}),
              "Form fetch returned HTML, not a document \xE2\x80\x94 check fetch_url for LR_17_3");
    EXPECT_FALSE(fs::exists(data / "official_forms" / "LR_17_3" / "official.pdf"));

    // A validator stored without a cached file is not sent, so no 304 can
    // leave the form without a file.
    publisher.content_type = "application/pdf";
    exec("UPDATE official_forms SET cache_etag = '\"lr17-v1\"' WHERE id = 'of-lr17-001'");
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(publisher.asked().back().if_none_match, "");

    // An answer without validators clears the stored ones; the label takes today's date.
    publisher.etag.clear();
    publisher.last_modified.clear();
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    EXPECT_EQ(row("cache_etag"), "<null>");
    EXPECT_EQ(row("version_label").rfind("LR_17_3 \xE2\x80\x94 fetched 20", 0), 0u);

    exec("UPDATE official_forms SET fetch_url = NULL WHERE id = 'of-lr3-001'");
    EXPECT_EQ(fail("of_fetch_form", {{"id", "of-lr3-001"}}),
              "Form LR_FORM_3 is live-fetch but has no fetch_url configured");
}

// A refusal names the publisher's status with its standard phrase, whichever
// it is, and a status no registry names by its number alone.
TEST_F(OfficialFormsFetch, AnErrorStatusIsNamedWithItsStandardPhrase) {
    const std::string from = " from https://www.tailte.ie/en/registration/land-registry-forms/lr-form-17.pdf";
    struct Case {
        int status;
        std::string named;
    };
    for (const Case& c : {Case{403, "403 Forbidden"}, Case{413, "413 Content Too Large"},
                          Case{451, "451 Unavailable For Legal Reasons"}, Case{507, "507 Insufficient Storage"},
                          Case{511, "511 Network Authentication Required"}, Case{599, "599"}}) {
        publisher.status = c.status;
        EXPECT_EQ(fail("of_fetch_form", {{"id", "of-lr17-001"}}), "Form fetch HTTP " + c.named + from);
    }
    EXPECT_FALSE(fs::exists(cached()));
}

// The file a download is stored as follows the answer's type before the
// address's ending, and the address before a Word type: a PDF served from a
// ".docx" address is kept as a PDF, with no placeholders.
TEST_F(OfficialFormsFetch, ADownloadIsStoredInTheFormatItsAnswerAndAddressDecide) {
    struct Case {
        std::string form_id, content_type, file, format;
    };
    const std::string word = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    for (const Case& c : {Case{"of-lr3-001", "application/pdf", "LR_FORM_3/official.pdf", "pdf"},
                          Case{"of-lr17-001", word, "LR_17_3/official.pdf", "pdf"}}) {
        SCOPED_TRACE(c.form_id);
        publisher.content_type = c.content_type;
        const json form = ok("of_fetch_form", {{"id", c.form_id}});
        const fs::path file = data / "official_forms" / c.file;
        EXPECT_EQ(form["file_path"], file.string());
        EXPECT_EQ(form["file_format"], c.format);
        EXPECT_EQ(form["detected_placeholders"], json::array());
        EXPECT_EQ(read_bytes(file), publisher.body);
    }
}

TEST_F(OfficialFormsFetch, RefreshReportsPlaceholdersGainedAndLost) {
    publisher.content_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    publisher.body = docx_of({"Solicitor {{solicitor_name}} for {{client_name}}"});
    exec("UPDATE official_forms SET detected_placeholders_json = '[]' WHERE id = 'of-lr3-001'");
    auto r = ok("of_refresh_form", {{"id", "of-lr3-001"}});
    auto keys = r["new_placeholders"].get<std::vector<std::string>>();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"client_name", "solicitor_name"}));
    EXPECT_TRUE(r["removed_placeholders"].empty());
    EXPECT_EQ(r["form"]["detected_placeholders"].size(), 2u);  // each token once, whole

    publisher.etag = "\"lr3-v2\"";
    publisher.body = docx_of({"Solicitor {{solicitor_name}}"});
    r = ok("of_refresh_form", {{"id", "of-lr3-001"}});
    EXPECT_TRUE(r["new_placeholders"].empty());
    EXPECT_EQ(r["removed_placeholders"], json::array({"client_name"}));

    // A form with no download to check is refused, its row and its file left
    // as they were.
    const std::string sd1 = ok("of_fetch_form", {{"id", "of-sd1-001"}})["file_path"];
    const std::string sd1_sql =
        "SELECT sync_version || ' ' || updated_at || ' ' || last_fetched || ' ' || file_path || ' ' || "
        "detected_placeholders_json FROM official_forms WHERE id = 'of-sd1-001'";
    const std::string sd1_row = text(sd1_sql);
    const std::string sd1_bytes = read_bytes(sd1);
    EXPECT_EQ(fail("of_refresh_form", {{"id", "of-sd1-001"}}),
              "Validation error: Only live-fetch forms (Tailte LR 17, LR 2, LR 3) can be checked for updates from "
              "the authority.");
    EXPECT_EQ(text(sd1_sql), sd1_row);
    EXPECT_EQ(read_bytes(sd1), sd1_bytes);

    // A PDF edition holds no placeholders to find: checking the PDF form
    // after a Word copy of the firm's was uploaded over its download reports
    // none new and every key of that copy as removed. The upload forgets the
    // download's validators, so the publisher is not asked whether the
    // firm's copy is current.
    publisher.content_type = "application/pdf";
    publisher.body = acroform_pdf({"Text_FirstApplicant_Name"});
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    const std::string ours = docx_of({"For {{client_name}} at {{property_address}}"});
    ok("of_upload_form", {{"input", {{"form_id", "of-lr17-001"},
                                     {"file_name", "ours.docx"},
                                     {"content_base64", tb::files::base64_encode(ours)}}}});
    r = ok("of_refresh_form", {{"id", "of-lr17-001"}});
    EXPECT_TRUE(r["new_placeholders"].empty());
    auto removed = r["removed_placeholders"].get<std::vector<std::string>>();
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"client_name", "property_address"}));
    EXPECT_TRUE(r["form"]["detected_placeholders"].empty());
    EXPECT_EQ(r["form"]["file_format"], "pdf");
}

// A new edition takes the place of the file the form named: once it is
// stored, that file goes from the form's folder, while a file the row was
// made to name elsewhere, and every file when the check fails, stays.
TEST_F(OfficialFormsFetch, ARefreshRemovesTheFileItReplacesFromTheFormsOwnFolderOnly) {
    const fs::path folder = data / "official_forms" / "LR_17_3";
    struct Case {
        const char* name;
        fs::path before;  // the file the row names when the check starts
        int status;
        bool stays;
    };
    for (const Case& c : std::vector<Case>{
             {"the firm's upload", folder / "ours.docx", 200, false},
             {"an older download of another kind", folder / "official.doc", 200, false},
             {"the firm's upload when the check fails", folder / "ours.docx", 500, true},
             {"another form's file", data / "official_forms" / "LR_FORM_3" / "theirs.docx", 200, true},
             {"a file outside the data folder", data.parent_path() / "elsewhere.docx", 200, true},
             {"the download itself", folder / "official.pdf", 200, true},
         }) {
        SCOPED_TRACE(c.name);
        publisher.status = 200;
        ok("of_fetch_form", {{"id", "of-lr17-001"}});
        fs::create_directories(c.before.parent_path());
        std::ofstream(c.before, std::ios::binary) << docx_of({"For {{client_name}}"});
        // Validators forgotten, as an upload forgets them: the publisher
        // answers with the edition itself.
        exec("UPDATE official_forms SET file_path = ?1, cache_etag = NULL, cache_last_modified = NULL "
             "WHERE id = 'of-lr17-001'",
             c.before.string());
        publisher.status = c.status;
        if (c.status == 200) {
            EXPECT_EQ(ok("of_refresh_form", {{"id", "of-lr17-001"}})["form"]["file_path"],
                      (folder / "official.pdf").string());
        } else {
            fail("of_refresh_form", {{"id", "of-lr17-001"}});
            EXPECT_EQ(row("file_path"), c.before.string());
        }
        EXPECT_EQ(fs::exists(c.before), c.stays);
        EXPECT_TRUE(fs::exists(folder / "official.pdf"));
    }
}

// The download and the flushed write of the form's file happen with the
// writer free: held once the file is fetched, a save is answered; let go,
// the fetch is recorded as ever. A check for a new edition fetches the same
// way.
TEST_F(OfficialFormsFetch, AFetchIsMadeWithTheWriterFree) {
    const tb::Answer fetched =
        call_saving_while_held(tb::official_forms::kFormFetchedHold, "of_fetch_form", {{"id", "of-lr17-001"}}, "m1");
    ASSERT_TRUE(fetched.ok) << fetched.error_text();
    EXPECT_EQ(json::parse(fetched.json)["file_path"], cached().string());
    EXPECT_EQ(read_bytes(cached()), publisher.body);
    EXPECT_EQ(row("cache_etag"), "\"lr17-v1\"");
    EXPECT_EQ(files_beside_cache(), 1u);

    publisher.etag = "\"lr17-v2\"";
    publisher.body = acroform_pdf({"Text_FirstApplicant_Name", "Text_7_Date"});
    const tb::Answer refreshed =
        call_saving_while_held(tb::official_forms::kFormFetchedHold, "of_refresh_form", {{"id", "of-lr17-001"}}, "m1");
    ASSERT_TRUE(refreshed.ok) << refreshed.error_text();
    EXPECT_EQ(json::parse(refreshed.json)["form"]["file_path"], cached().string());
    EXPECT_EQ(read_bytes(cached()), publisher.body);
    EXPECT_EQ(row("cache_etag"), "\"lr17-v2\"");
    EXPECT_EQ(files_beside_cache(), 1u);
}

// A fetch is stored only while the form's row is as the fetch found it: when
// another fetch stored the new edition meanwhile, the form is fetched again
// from the row as it now reads (asked with the new validators, answered
// 304); a form gone meanwhile stores nothing, and the older cached copy
// stays as it was, with nothing left beside it.
TEST_F(OfficialFormsFetch, AFetchIsStoredOnlyWhileTheFormIsAsItWasFound) {
    ok("of_fetch_form", {{"id", "of-lr17-001"}});
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "form gone" : "form changed");
        const std::string older = read_bytes(cached());
        const std::string older_etag = row("cache_etag");
        publisher.etag = gone ? "\"lr17-v3\"" : "\"lr17-v2\"";
        publisher.body = acroform_pdf({"Text_FirstApplicant_Name", gone ? "Text_8_Date" : "Text_7_Date"});
        const std::size_t asked = publisher.asked().size();
        tbtest::HeldPoint held(tb::official_forms::kFormFetchedHold);
        auto pending = std::async(std::launch::async, [&] { return call("of_fetch_form", {{"id", "of-lr17-001"}}); });
        ASSERT_TRUE(held.wait_reached());
        if (gone) exec("UPDATE official_forms SET deleted_at = '2025-02-01T00:00:00+00:00' WHERE id = 'of-lr17-001'");
        else ok("of_fetch_form", {{"id", "of-lr17-001"}});
        held.release();
        const tb::Answer answer = pending.get();
        EXPECT_EQ(held.log(), "reached\nreleased\n");
        if (gone) {
            EXPECT_EQ(answer.error_text(), "Not found: Form of-lr17-001 not found");
            EXPECT_EQ(publisher.asked().size(), asked + 1);
            EXPECT_EQ(read_bytes(cached()), older);
            EXPECT_EQ(row("cache_etag"), older_etag);
        } else {
            ASSERT_TRUE(answer.ok) << answer.error_text();
            ASSERT_EQ(publisher.asked().size(), asked + 3);
            EXPECT_EQ(publisher.asked()[asked].if_none_match, older_etag);
            EXPECT_EQ(publisher.asked().back().if_none_match, "\"lr17-v2\"");
            EXPECT_EQ(publisher.downloads(), 3);  // the first fetch's, then the two of the new edition
            EXPECT_EQ(read_bytes(cached()), publisher.body);
            EXPECT_EQ(row("cache_etag"), "\"lr17-v2\"");
        }
        EXPECT_EQ(files_beside_cache(), 1u);
    }
}

// A form's file that the cache lacks is rendered or downloaded with the
// writer free when a preview needs it, and when a new matter's engagement
// notice is made from it for the first time.
TEST_F(OfficialFormsFetch, AFormsFirstFileIsMadeWithTheWriterFreeForAPreviewAndANotice) {
    publisher.content_type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    publisher.body = docx_of({"Solicitor {{solicitor_name}} for {{client_name}}"});
    const tb::Answer preview = call_saving_while_held(
        tb::official_forms::kFormFetchedHold, "of_generate_preview",
        {{"input", {{"form_id", "of-lr3-001"}, {"matter_id", "m1"}}}}, "m1");
    ASSERT_TRUE(preview.ok) << preview.error_text();
    EXPECT_NE(json::parse(preview.json)["preview_text"].get<std::string>().find("Solicitor Aoife N\xC3\xAD Bhriain for " +
                                                                                 kIrishName),
              std::string::npos)
        << preview.json;
    EXPECT_EQ(publisher.downloads(), 1);

    state_->set_session(tb::Session{"profile-master", true});
    ASSERT_EQ(count("SELECT COUNT(*) FROM official_forms WHERE short_code = 'ENGAGEMENT' AND file_path IS NOT NULL"), 0);
    const tb::Answer created = call_saving_while_held(
        tb::official_forms::kFormFetchedHold, "create_matter",
        {{"input", {{"title", "Sale of 9 Strand Rd"}, {"profile_id", "profile-master"},
                    {"matter_type", "residential_sale"}}}},
        "m1");
    ASSERT_TRUE(created.ok) << created.error_text();
    const std::string id = json::parse(created.json)["id"];
    EXPECT_EQ(count("SELECT COUNT(*) FROM matter_files WHERE matter_id = '" + id +
                    "' AND source_export_id = 'firm_template:ENGAGEMENT:pdf'"),
              1);
}

// A legacy Word form is kept as its ".doc" when the office suite cannot make
// a Word package of it (the suite is out of reach here): the row names the
// ".doc", with that format and no placeholders. Validators that are not
// plain visible text are taken as none: nothing is stored to send back, and
// the label takes the day's date.
TEST_F(OfficialFormsFetch, ALegacyWordFormStaysItselfAndValidatorsThatAreNotPlainTextAreNone) {
    publisher.content_type = "application/msword";
    publisher.body = "legacy word bytes";
    publisher.etag = "\"lr2-v\xC3\xA9\"";
    publisher.last_modified = "Tue, 07 Jan 2025 10:00:00 GMT \xC3\xA9t\xC3\xA9";
    const std::string day_before = tb::firm_templates::utc_date("%Y-%m-%d");
    const json form = ok("of_fetch_form", {{"id", "of-lr2-001"}});
    const std::string day_after = tb::firm_templates::utc_date("%Y-%m-%d");
    const fs::path doc = data / "official_forms" / "LR_FORM_2" / "official.doc";
    EXPECT_EQ(form["file_path"], doc.string());
    EXPECT_EQ(form["file_format"], "doc");
    EXPECT_EQ(form["detected_placeholders"], json::array());
    EXPECT_EQ(read_bytes(doc), publisher.body);
    EXPECT_EQ(text("SELECT COALESCE(cache_etag, '<null>') || ' ' || COALESCE(cache_last_modified, '<null>') "
                   "FROM official_forms WHERE id = 'of-lr2-001'"),
              "<null> <null>");
    const std::string label = form["version_label"];
    EXPECT_TRUE(label == "LR_FORM_2 \xE2\x80\x94 fetched " + day_before ||
                label == "LR_FORM_2 \xE2\x80\x94 fetched " + day_after)
        << label;
}

// A PDF or legacy Word form, whatever the case of its stored format, is
// previewed from the matter's fields alone, in the order of their keys: the
// publisher is not asked and no file is made.
TEST_F(OfficialFormsFetch, APdfOrLegacyWordFormPreviewsAsItsListingWithoutAsking) {
    for (const std::string format : {"PDF", "Pdf", "DOC"}) {
        SCOPED_TRACE(format);
        exec("UPDATE official_forms SET file_format = ?1, file_path = NULL WHERE id = 'of-lr17-001'", format);
        const json p = ok("of_generate_preview", {{"input", {{"form_id", "of-lr17-001"}, {"matter_id", "m1"}}}});
        const std::string text = p["preview_text"];
        const std::string head = "Official form: LR Form 17 \xE2\x80\x94 Transfer (" + row("version_label") + ")";
        ASSERT_EQ(text.rfind(head + "\n", 0), 0u) << text;
        // The fields in the order of their keys (a value may run over lines).
        std::size_t at = 0;
        for (const std::string& line : {"client name: " + kIrishName, std::string("folio number: DN12345F"),
                                       std::string("matter reference: KP-2025-0007"),
                                       std::string("vendor name: Pat Quill")}) {
            const auto found = text.find("\n" + line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << text;
            at = found + 1 + line.size();
            EXPECT_TRUE(at == text.size() || text[at] == '\n') << line;
        }
        EXPECT_NE(text.back(), '\n');
        EXPECT_TRUE(publisher.asked().empty());
        EXPECT_FALSE(fs::exists(cached().parent_path()));
    }
}
