#include "modules/official_forms/fetch/form_cache.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <fstream>
#include <sstream>
#include <system_error>

#include "modules/official_forms/db/forms_store.hpp"
#include "modules/official_forms/engine/form_rules.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/office_convert.hpp"
#include "base/file_names.hpp"
#include "services/firm_templates.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/http_fetch.hpp"
#include "base/text_fold.hpp"

namespace tb::official_forms {

namespace fs = std::filesystem;

namespace {

bool exists(const std::optional<std::string>& path) {
    if (!path || path->empty()) return false;
    std::error_code ec;
    return fs::exists(*path, ec);
}

Result<fs::path> form_folder(const fs::path& data_dir, const std::string& short_code) {
    auto plain = files::plain_file_name(short_code);
    if (!plain || *plain != short_code || short_code == "." || short_code == "..")
        return AppError::validation("Invalid form short code: " + short_code);
    fs::path folder = data_dir / "official_forms" / short_code;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message() + ": " + files::path_text(folder));
    return folder;
}

Result<std::string> render_body(db::Connection& c, const fs::path& data_dir, const std::string& id,
                                const FormFetchRow& row) {
    auto lines = json::from_text<std::vector<std::string>>(row.bundled_body_json);
    if (!lines.ok() || lines.value().empty())
        return AppError::other("No fetch URL and no bundled body for " + row.short_code);
    // The firm's own letterhead: a real firm's prepared form never carries
    // the demonstration firm's name.
    TB_TRY(auto settings, repo::read_settings(c));
    auto docx = docgen::build_letterhead_docx(row.display_name, lines.value(),
                                              firm_templates::output_letterhead(settings, {}));
    if (!docx.ok()) return AppError::other(docx.error().message());
    TB_TRY(fs::path folder, form_folder(data_dir, row.short_code));
    fs::path file = folder / (text::lower_ascii(row.short_code) + ".docx");
    TB_TRY_VOID(files::write_file_replacing(file, docx.value()));
    const std::string path = files::path_text(file);
    TB_TRY_VOID(record_render(c, id, path));
    return path;
}

Result<std::string> download(db::Connection& c, const fs::path& data_dir, const std::string& id,
                             const FormFetchRow& row, bool have_cache) {
    if (!row.fetch_url)
        return AppError::other("Form " + row.short_code + " is live-fetch but has no fetch_url configured");
    http::GetRequest req;
    req.url = effective_fetch_url(*row.fetch_url);
    req.user_agent = kFetchUserAgent;
    req.timeout = std::chrono::seconds(60);
    req.max_body_bytes = kMaxFormBytes;
    req.refuse_content_type = "text/html";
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
        TB_TRY_VOID(record_not_modified(c, id, resp.etag, resp.last_modified));
        return *row.file_path;
    }
    if (resp.status < 200 || resp.status > 299)
        return AppError::other("Form fetch HTTP " + http::status_text(resp.status) + " from " + *row.fetch_url);
    if (resp.refused || resp.content_type.find("text/html") != std::string::npos)
        return AppError::other("Form fetch returned HTML, not a document \xE2\x80\x94 check fetch_url for " +
                               row.short_code);

    std::string format = detect_form_format(*row.fetch_url, resp.content_type, row.file_format);
    TB_TRY(fs::path folder, form_folder(data_dir, row.short_code));
    fs::path file = folder / ("official." + format);
    TB_TRY_VOID(files::write_file_replacing(file, resp.body));

    std::vector<DetectedPlaceholder> detected;
    if (format == "docx") {
        detected = firm_templates::detected_placeholders_of(resp.body);
    } else if (format == "doc") {
        // A legacy Word form that the office suite cannot convert stays the
        // form's file, without placeholders.
        auto converted = docgen::convert_doc_to_docx(file);
        if (converted.ok()) {
            TB_TRY(auto bytes, files::read_file_whole(converted.value()));
            file = converted.value();
            format = "docx";
            detected = firm_templates::detected_placeholders_of(bytes);
        }
    }
    DownloadRecord d;
    d.file_path = files::path_text(file);
    d.file_format = format;
    d.etag = resp.etag;
    d.last_modified = resp.last_modified;
    d.detected_json = json::to_text(detected);
    d.version_label = fetched_version_label(row.short_code, resp.last_modified, firm_templates::utc_date("%Y-%m-%d"));
    TB_TRY_VOID(record_download(c, id, d));
    return d.file_path;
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

Result<std::string> fetch_official_form(db::Connection& c, const fs::path& data_dir, const std::string& form_id,
                                        bool force) {
    TB_TRY(auto row, load_form_fetch_row(c, form_id));
    const bool have_cache = exists(row.file_path);
    if (!force && have_cache) return *row.file_path;

    auto r = row.fetch_tier == kTierFetch ? download(c, data_dir, form_id, row, have_cache)
                                          : render_body(c, data_dir, form_id, row);
    if (r.ok() || !have_cache) return r;
    if (!force) return *row.file_path;
    // Asked for a fresh copy and did not get one: say so, and what was kept.
    return AppError(r.error().kind(), r.error().detail() + " \xE2\x80\x94 the older cached copy (last fetched " +
                                          row.last_fetched.value_or("at an unknown time") +
                                          ") was kept; it was not refreshed.");
}

Result<std::string> load_form_text(db::Connection& c, const fs::path& data_dir, const OfficialForm& form,
                                   const MergeFields& merge) {
    if (format_is(form.file_format, "doc") || format_is(form.file_format, "pdf"))
        return form_listing_text(form.display_name, form.version_label, merge);
    TB_TRY(auto path, fetch_official_form(c, data_dir, form.id, false));
    TB_TRY(auto bytes, files::read_file_whole(path));
    auto text = docgen::extract_docx_text(bytes);
    if (!text.ok()) return AppError::other(text.error().message());
    return text;
}

}  // namespace tb::official_forms
