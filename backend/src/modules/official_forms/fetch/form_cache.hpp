#pragma once
// The local file that stands for each official form: downloaded from its
// publisher with conditional requests (tier "fetch"), or rendered from the
// form's built-in body into a Word prep pack (every other tier), and kept in
// "official_forms/<short code>/" under the application data folder.
//
// A download asks the publisher, with the stored entity tag and modification
// date, whether the cached copy is still current whenever there is a cached
// copy, and a "304 Not Modified" serves that copy. A forced download that
// fails says so (and that the cached copy is older) rather than passing the
// cached copy off as a fresh one.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

inline constexpr const char* kFetchUserAgent = "Tollbrae/0.1 (official-forms-fetch)";
// The largest form a download accepts: published forms are a few hundred KB,
// so anything near this is no form, and is refused while it arrives rather
// than held in memory and written over the cached copy.
inline constexpr std::size_t kMaxFormBytes = 32u * 1024u * 1024u;
// A test hook: when set to a loopback address of this machine
// ("http://127.0.0.1:<port>" or "http://localhost:<port>", a trailing "/"
// allowed), the scheme, host and port of every download address are replaced
// by it (the path is kept), so tests point downloads at a stand-in publisher.
// Any other value is ignored, with one line on standard error: an environment
// variable can never send the firm's downloads to another server.
inline constexpr const char* kFetchBaseEnv = "TOLLBRAE_OFFICIAL_FORMS_BASE_URL";

// The override base when `value` is an accepted loopback address (without a
// trailing "/"); nothing otherwise.
std::optional<std::string> loopback_fetch_base(std::string_view value);

// The address actually asked: `url` with an accepted override base applied.
std::string effective_fetch_url(const std::string& url);

// The path of the form's local file. `force` false: an existing cached file
// is answered without any request. `force` true: the publisher is asked
// again (conditionally, when a cached file exists), or the body is rendered
// again. Errors: NotFound "Form <id> not found"; Other for a missing address
// or body, a failed transfer, an HTTP error status or an HTML answer (with
// the note that the older cached copy was kept, when there is one); Io,
// Serialization and Database as their steps fail.
Result<std::string> fetch_official_form(db::Connection& c, const std::filesystem::path& data_dir,
                                        const std::string& form_id, bool force);

// Whether the form's local file is there, so that fetching it without
// `force` writes nothing. Errors: as `fetch_official_form` reading the form.
Result<bool> official_form_cached(db::Connection& c, const std::string& form_id);

// The form's text before filling: for a legacy Word or PDF form a listing of
// the matter's fields; for a Word form the text of its (cached) file.
Result<std::string> load_form_text(db::Connection& c, const std::filesystem::path& data_dir, const OfficialForm& form,
                                   const MergeFields& merge);

}  // namespace tb::official_forms
