#include "modules/official_forms/fetch/form_cache.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/prepared_writes.hpp"
#include "base/staged_file.hpp"
#include "base/text_fold.hpp"
#include "db/app_meta.hpp"
#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/office_convert.hpp"
#include "services/exports_folder.hpp"
#include "services/firm_templates.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/http_fetch.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::official_forms {

namespace fs = std::filesystem;

namespace {

bool exists(const std::optional<std::string>& path) {
    if (!path || path->empty()) return false;
    std::error_code ec;
    return fs::exists(*path, ec);
}

// The forms' copies lie in the data folder's "official_forms", one of its
// own folders: no output is written there, and what a write killed there
// leaves is swept at the next start with the rest of the data folder's.
const struct OwnFolder {
    OwnFolder() { files::register_module_data_folder("official_forms"); }
} own_folder;

Result<fs::path> form_folder(const fs::path& data_dir, const std::string& short_code) {
    auto plain = files::plain_file_name(short_code);
    if (!plain || *plain != short_code || short_code == "." || short_code == "..")
        return AppError::validation("Invalid form short code: " + short_code);
    return exports::made_folder(data_dir / "official_forms" / short_code, exports::FolderRefusal::reason_and_path);
}

// A fetch made with the writer free, waiting to be stored: what the row read
// when it began, the files to put in place (their bytes written and flushed
// ahead under working names) and what the row records of them.
struct PreparedFetch {
    enum class Kind { cached, not_modified, downloaded, rendered };
    std::string form_id;
    std::string stamp;  // form_stamp as the fetch began
    OfficialForm before;
    Kind kind = Kind::cached;
    std::string path;  // the file the row names once stored
    std::optional<std::string> etag, last_modified;  // what a "304" answer carried
    DownloadRecord download;
    std::vector<std::pair<fs::path, std::string>> writes;  // final path, bytes
    std::optional<std::string> detected_again;          // JSON, with `detect_again`
    std::optional<fs::path> replaced;                   // with `detect_again`: the file named before
    std::shared_ptr<files::PreparedWrites> ahead = std::make_shared<files::PreparedWrites>();
};

std::string rendered_file_name(const FormFetchRow& row) { return text::lower_ascii(row.short_code) + ".docx"; }

Result<void> render_body(db::Connection& reader, const fs::path& data_dir, const FormFetchRow& row,
                         PreparedFetch& p) {
    auto lines = json::from_text<std::vector<std::string>>(row.bundled_body_json);
    if (!lines.ok() || lines.value().empty())
        return AppError::other("No fetch URL and no bundled body for " + row.short_code);
    // The firm's own letterhead: a real firm's prepared form never carries
    // the demonstration firm's name.
    TB_TRY(auto settings, repo::read_settings(reader));
    auto docx = docgen::build_letterhead_docx(row.display_name, lines.value(),
                                              firm_templates::output_letterhead(settings, {}));
    if (!docx.ok()) return AppError::other(docx.error().message());
    TB_TRY(fs::path folder, form_folder(data_dir, row.short_code));
    const fs::path file = folder / rendered_file_name(row);
    p.kind = PreparedFetch::Kind::rendered;
    p.path = files::path_text(file);
    p.writes.emplace_back(file, std::move(docx).value());
    return {};
}

// Whether the form's cached file is its built-in body rendered on a
// letterhead the firm has since changed (details entered or edited after the
// first rendering, or the demonstration firm's from older versions): a form
// sent out carries the firm's letterhead as it is now, so such a file is
// rendered again. A downloaded form, an upload, a rendering of other lines
// and a file that cannot be read are served as they are, and so is every
// file while the settings do not read.
bool rendered_on_older_letterhead(db::Connection& reader, const FormFetchRow& row) {
    if (row.fetch_tier == kTierFetch || !exists(row.file_path) || !format_is(row.file_format, "docx")) return false;
    if (files::path_text(fs::path(*row.file_path).filename()) != rendered_file_name(row)) return false;
    auto lines = json::from_text<std::vector<std::string>>(row.bundled_body_json);
    if (!lines.ok() || lines.value().empty()) return false;
    auto settings = repo::read_settings(reader);
    if (!settings.ok()) return false;
    auto bytes = files::read_file_whole(*row.file_path);
    if (!bytes.ok()) return false;
    return docgen::letterhead_docx_outdated(bytes.value(), row.display_name, lines.value(),
                                            firm_templates::output_letterhead(settings.value(), {}));
}

Result<void> download(const fs::path& data_dir, const FormFetchRow& row, bool have_cache, PreparedFetch& p) {
    if (!row.fetch_url)
        return AppError::other("Form " + row.short_code + " is live-fetch but has no fetch_url configured");
    http::GetRequest req;
    req.url = effective_fetch_url(*row.fetch_url);
    req.user_agent = kFetchUserAgent;
    req.timeout = std::chrono::seconds(60);
    req.max_body_bytes = kMaxFormBytes;
    req.refuse_content_type = "text/html";
    // A body cut short is the publisher's answer lost on the way, told apart
    // from a publisher that never answered.
    req.answer_body_errors = true;
    // The publisher is asked whether our copy is current only when there is a
    // copy to fall back on: without one, a "not modified" could not be served.
    if (have_cache) {
        if (row.cache_etag) req.headers.emplace_back("If-None-Match", *row.cache_etag);
        if (row.cache_last_modified) req.headers.emplace_back("If-Modified-Since", *row.cache_last_modified);
    }
    auto got = http::get(req);
    if (!got.ok()) return AppError::other("Form fetch failed: " + got.error().detail());
    auto& resp = got.value();
    if (resp.status == 304) {
        if (!have_cache) return AppError::other("Server returned 304 but cached form file is missing");
        p.kind = PreparedFetch::Kind::not_modified;
        p.path = *row.file_path;
        p.etag = resp.etag;
        p.last_modified = resp.last_modified;
        return {};
    }
    if (resp.status < 200 || resp.status > 299)
        return AppError::other("Form fetch HTTP " + http::status_text(resp.status) + " from " + *row.fetch_url);
    if (resp.refused || resp.content_type.find("text/html") != std::string::npos)
        return AppError::other("Form fetch returned HTML, not a document \xE2\x80\x94 check fetch_url for " +
                               row.short_code);
    if (resp.body_error) return AppError::other(*resp.body_error);

    std::string format = detect_form_format(*row.fetch_url, resp.content_type, row.file_format);
    TB_TRY(fs::path folder, form_folder(data_dir, row.short_code));
    fs::path file = folder / ("official." + format);

    std::vector<DetectedPlaceholder> detected;
    std::optional<std::string> converted;
    if (format == "docx") {
        detected = firm_templates::detected_placeholders_of(resp.body);
    } else if (format == "doc") {
        // A legacy Word form that the office suite cannot convert stays the
        // form's file, without placeholders.
        if (auto as_docx = legacy_word_as_docx(folder, resp.body); as_docx.ok()) converted = std::move(as_docx).value();
        if (converted) detected = firm_templates::detected_placeholders_of(*converted);
    }
    p.writes.emplace_back(file, std::move(resp.body));
    if (converted) {
        file = folder / "official.docx";
        format = "docx";
        p.writes.emplace_back(file, std::move(*converted));
    }
    DownloadRecord& d = p.download;
    d.file_path = files::path_text(file);
    d.file_format = format;
    d.etag = resp.etag;
    d.last_modified = resp.last_modified;
    d.detected_json = json::to_text(detected);
    d.version_label = fetched_version_label(row.short_code, resp.last_modified, firm_templates::utc_date("%Y-%m-%d"));
    p.kind = PreparedFetch::Kind::downloaded;
    p.path = d.file_path;
    return {};
}

// The placeholders of the file the form names once the fetch is stored, as a
// refresh records them: a Word file's, none for a PDF.
Result<std::string> detected_again(const PreparedFetch& p, const FormFetchRow& row) {
    const std::string format = p.kind == PreparedFetch::Kind::downloaded ? p.download.file_format
                               : p.kind == PreparedFetch::Kind::rendered ? std::string("docx")
                                                                         : row.file_format;
    std::vector<DetectedPlaceholder> detected;
    if (!format_is(format, "pdf")) {
        std::string bytes;
        if (!p.writes.empty()) {
            bytes = p.writes.back().second;
        } else {
            TB_TRY(bytes, files::read_file_whole(p.path));
        }
        detected = firm_templates::detected_placeholders_of(bytes);
    }
    return json::to_text(detected);
}

// The first step, on a reader: the row read, the file fetched or rendered and
// written ahead. Nothing is stored.
Result<std::shared_ptr<PreparedFetch>> prepare_fetch(db::Connection& reader, const fs::path& data_dir,
                                                     const std::string& form_id, bool force, bool detect_again) {
    auto p = std::make_shared<PreparedFetch>();
    p->form_id = form_id;
    TB_TRY(p->stamp, form_stamp(reader, form_id));
    TB_TRY(auto row, load_form_fetch_row(reader, form_id));
    TB_TRY(p->before, load_official_form(reader, form_id));
    const bool have_cache = exists(row.file_path);
    if (!force && have_cache && !rendered_on_older_letterhead(reader, row)) {
        p->path = *row.file_path;
        return p;
    }
    auto made = row.fetch_tier == kTierFetch ? download(data_dir, row, have_cache, *p)
                                             : render_body(reader, data_dir, row, *p);
    if (!made.ok()) {
        if (!have_cache) return std::move(made).error();
        // Not asked for a fresh copy: the file on the older letterhead still serves.
        if (!force) {
            p->kind = PreparedFetch::Kind::cached;
            p->writes.clear();
            p->path = *row.file_path;
            return p;
        }
        // Asked for a fresh copy and did not get one: say so, and what was kept.
        return AppError(made.error().kind(), made.error().detail() + " \xE2\x80\x94 the older cached copy (last fetched " +
                                                 row.last_fetched.value_or("at an unknown time") +
                                                 ") was kept; it was not refreshed.");
    }
    if (detect_again) {
        TB_TRY(p->detected_again, detected_again(*p, row));
        // Only a file in the form's own folder is ever taken away: a row
        // edited to name a file elsewhere never has it removed.
        if (row.file_path && !row.file_path->empty() &&
            files::path_is_inside(data_dir / "official_forms" / row.short_code, *row.file_path))
            p->replaced = fs::path(*row.file_path);
    }
    for (const auto& [file, bytes] : p->writes) p->ahead->prepare(file.parent_path(), bytes);
    hold_points::reach(kFormFetchedHold);
    return p;
}

// Whether `file` is one the fetch leaves in place: the file the form names
// once stored, or one it has just written.
bool stays_after_fetch(const PreparedFetch& p, const fs::path& file) {
    const auto same = [&](const fs::path& other) {
        return file.lexically_normal() == other.lexically_normal();
    };
    if (same(fs::path(p.path))) return true;
    return std::any_of(p.writes.begin(), p.writes.end(), [&](const auto& w) { return same(w.first); });
}

// The second step, in a short write: the row still as the fetch found it,
// then the files given their names and the row recorded.
Result<FormFetched> store_fetch(db::Connection& c, const PreparedFetch& p) {
    TB_TRY(std::string now, form_stamp(c, p.form_id));
    if (now != p.stamp) return long_work::changed_while_made();
    {
        const files::UsePreparedWrites use(*p.ahead);
        for (const auto& [file, bytes] : p.writes) TB_TRY_VOID(files::write_file_replacing(file, bytes));
    }
    if (p.kind == PreparedFetch::Kind::not_modified)
        TB_TRY_VOID(record_not_modified(c, p.form_id, p.etag, p.last_modified));
    if (p.kind == PreparedFetch::Kind::downloaded) TB_TRY_VOID(record_download(c, p.form_id, p.download));
    if (p.kind == PreparedFetch::Kind::rendered) TB_TRY_VOID(record_render(c, p.form_id, p.path));
    if (p.detected_again) TB_TRY_VOID(record_detected(c, p.form_id, *p.detected_again));
    // The new edition stands for the form once it is committed: the file it
    // replaces (the firm's upload, an older download of another kind) goes
    // then, and a failure to remove it changes nothing of what was stored.
    if (p.replaced && !stays_after_fetch(p, *p.replaced)) {
        c.after_commit([replaced = *p.replaced] {
            std::error_code ec;
            if (!fs::is_directory(fs::symlink_status(replaced, ec))) fs::remove(replaced, ec);
        });
    }
    FormFetched out{p.before, {}};
    TB_TRY(out.after, load_official_form(c, p.form_id));
    return out;
}

}  // namespace

std::optional<std::string> loopback_fetch_base(std::string_view value) {
    std::string_view v = value;
    if (!v.empty() && v.back() == '/') v.remove_suffix(1);
    for (std::string_view host : {"http://127.0.0.1:", "http://localhost:"}) {
        if (v.substr(0, host.size()) != host) continue;
        std::string_view port = v.substr(host.size());
        if (port.empty() || port.size() > 5) return std::nullopt;
        for (char ch : port)
            if (ch < '0' || ch > '9') return std::nullopt;
        const long n = std::stol(std::string(port));
        if (n < 1 || n > 65535) return std::nullopt;
        return std::string(v);
    }
    return std::nullopt;
}

std::string effective_fetch_url(const std::string& url) {
    const char* raw = std::getenv(kFetchBaseEnv);
    if (!raw || !*raw) return url;
    auto base = loopback_fetch_base(raw);
    if (!base) {
        // Said once per value, not on every download.
        static std::mutex m;
        static std::set<std::string> told;
        std::lock_guard lk(m);
        if (told.insert(raw).second)
            std::fprintf(stderr, "%s ignored: only http://127.0.0.1:<port> or http://localhost:<port> is accepted\n",
                         kFetchBaseEnv);
        return url;
    }
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    auto path = url.find('/', scheme + 3);
    return *base + (path == std::string::npos ? std::string("/") : url.substr(path));
}

Result<std::string> legacy_word_as_docx(const fs::path& folder, const std::string& bytes) {
    // The suite reads the form by its extension and names its output after
    // it, so both lie in a working folder of this process's own, which goes
    // with them, or, if the process is killed meanwhile, at the next start.
    TB_TRY(const files::StagedFolder work, files::StagedFolder::make(folder, ".converting"));
    const fs::path working = work.path() / "official.doc";
    TB_TRY_VOID(files::write_file_replacing(working, bytes));
    TB_TRY(const fs::path output, docgen::convert_doc_to_docx(working));
    return files::read_file_whole(output);
}

Result<FormFetched> fetch_official_form(AppState& state, const std::string& form_id, bool force, bool detect_again) {
    return long_work::generate_outside_writer(
        state,
        [&](db::Connection& reader) { return prepare_fetch(reader, state.data_dir(), form_id, force, detect_again); },
        [&](db::Connection& c, const std::shared_ptr<PreparedFetch>& p) { return store_fetch(c, *p); },
        "The form changed while it was being fetched; nothing was stored. Fetch it again.");
}

Result<std::string> ensure_form_file(AppState& state, const std::string& form_id) {
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto row, load_form_fetch_row(reader.conn(), form_id));
        if (exists(row.file_path) && !rendered_on_older_letterhead(reader.conn(), row)) return *row.file_path;
    }
    TB_TRY(auto fetched, fetch_official_form(state, form_id, false));
    if (!fetched.after.file_path) return AppError::other("Form " + fetched.after.short_code + " has no file");
    return *fetched.after.file_path;
}

Result<std::string> cached_form_file(db::Connection& c, const std::string& form_id) {
    TB_TRY(auto row, load_form_fetch_row(c, form_id));
    if (!exists(row.file_path))
        return AppError::other("The file of form " + row.short_code + " is missing; fetch the form again.");
    return *row.file_path;
}

Result<bool> official_form_cached(db::Connection& c, const std::string& form_id) {
    TB_TRY(auto row, load_form_fetch_row(c, form_id));
    return exists(row.file_path) && !rendered_on_older_letterhead(c, row);
}

Result<std::string> load_form_text(db::Connection& c, const OfficialForm& form, const MergeFields& merge) {
    if (format_is(form.file_format, "doc") || format_is(form.file_format, "pdf"))
        return form_listing_text(form.display_name, form.version_label, merge);
    TB_TRY(auto path, cached_form_file(c, form.id));
    TB_TRY(auto bytes, files::read_file_whole(path));
    auto text = docgen::extract_docx_text(bytes);
    if (!text.ok()) return AppError::other(text.error().message());
    return text;
}

}  // namespace tb::official_forms
