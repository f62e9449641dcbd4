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
#include "services/app_state.hpp"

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

// Where a fetch has its file made (downloaded, converted or rendered, and
// written under a working name) and nothing stored yet (tests hold it there).
inline constexpr const char* kFormFetchedHold = "official_forms.fetched";

// The form as it read when the fetch began, and as stored after it.
struct FormFetched {
    OfficialForm before;
    OfficialForm after;
};

// Fetches the form's local file with the writer free, then stores the result
// in one short write. `force` false: an existing cached file is answered
// without any request, but for a built-in body rendered on a letterhead the
// firm has since changed, which is rendered again on today's (and still
// answered when that fails). `force` true: the publisher is asked again
// (conditionally, when a cached file exists), or the body is rendered again.
// `detect_again` (a check for a new edition): the placeholders are read
// again from the file the form names afterwards (a Word file's; none for a
// PDF) and stored with it, and the file the form named before, when it lies
// in the form's folder and is not the one it names now, is removed once the
// new one is stored.
//
// The download, the conversion of a legacy Word file and the flushed writes
// happen before the writer is taken; the write only gives the files their
// names and records the row. When the form's row changed meanwhile (another
// fetch, an upload, an edit) nothing is stored, the files made are removed
// and the fetch is made again from the row as it now reads (twice at the
// most; then "The form changed while it was being fetched; nothing was
// stored. Fetch it again."). A form gone meanwhile answers NotFound.
//
// Errors: NotFound "Form <id> not found"; Other for a missing address or
// body, a failed transfer, an HTTP error status, an HTML answer or a body cut
// short (with the note that the older cached copy was kept, when there is
// one); Io,
// Serialization and Database as their steps fail.
Result<FormFetched> fetch_official_form(AppState& state, const std::string& form_id, bool force,
                                        bool detect_again = false);

// The path of the form's local file, fetched first (as above, without
// `force`) when the cache lacks it or holds a rendering on an older
// letterhead. Errors: those of the fetch.
Result<std::string> ensure_form_file(AppState& state, const std::string& form_id);

// The path of the form's cached file, read on any connection; it writes
// nothing. NotFound "Form <id> not found"; Other when the file is not there
// (ensure_form_file fetches it).
Result<std::string> cached_form_file(db::Connection& c, const std::string& form_id);

// A legacy Word file's bytes as a Word (.docx) file, converted by the office
// suite through working files in a working folder of this conversion's own
// in `folder` (files::StagedFolder: removed afterwards, or by the next start
// when the process was killed meanwhile), so that conversions side by side
// never meet and no other file there is touched. Errors: those of the
// conversion (a missing suite included).
Result<std::string> legacy_word_as_docx(const std::filesystem::path& folder, const std::string& bytes);

// Whether the form's local file is there, and is no rendering on an older
// letterhead, so that fetching it without `force` writes nothing. Errors: as
// `fetch_official_form` reading the form.
Result<bool> official_form_cached(db::Connection& c, const std::string& form_id);

// The form's text before filling: for a legacy Word or PDF form a listing of
// the matter's fields; for a Word form the text of its (cached) file.
// Reads only: the Word form's file must be cached (ensure_form_file).
Result<std::string> load_form_text(db::Connection& c, const OfficialForm& form, const MergeFields& merge);

}  // namespace tb::official_forms
