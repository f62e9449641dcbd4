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
#include <filesystem>
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

inline constexpr const char* kFetchUserAgent = "Tollbrae/0.1 (official-forms-fetch)";
// When set, the scheme, host and port of every download address are replaced
// by this base (the path is kept): tests and staging point downloads at a
// stand-in server without touching the catalogue's real addresses.
inline constexpr const char* kFetchBaseEnv = "TOLLBRAE_OFFICIAL_FORMS_BASE_URL";

// The address actually asked: `url` with the override base applied.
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

// The form's text before filling: for a legacy Word or PDF form a listing of
// the matter's fields; for a Word form the text of its (cached) file.
Result<std::string> load_form_text(db::Connection& c, const std::filesystem::path& data_dir, const OfficialForm& form,
                                   const MergeFields& merge);

// The placeholders of a file as the catalogue stores them.
std::vector<DetectedPlaceholder> detect_placeholders(std::string_view bytes);

}  // namespace tb::official_forms
