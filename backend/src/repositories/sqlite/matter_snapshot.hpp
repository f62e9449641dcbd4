#pragma once
// Writing a matter that another installation made (a hand-off package, a
// mirror snapshot) into this one, with its own ids, times and version.
// The caller holds the writer and its transaction.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"

namespace tb::repo {

// An id that can name a file and a row from another installation: 1 to 128
// ASCII letters, digits, "-" and "_" (a UUID is one). Nothing else is ever
// turned into a path or written as a matter's id.
bool is_plain_record_id(std::string_view id);

// The checks a save of the matter would make, for one that arrives: its
// title, reference and names (check_matter_texts), its primary and attached
// tools (check_tool_ids) and its key dates (check_key_dates), refused in
// those words. A reader calls it before it
// writes anything of the matter; the row writers below call it again.
Result<void> check_arriving_matter(const matter::Matter& m);

// Inserts the matter, or overwrites every column of the row with its id
// (a soft-deleted row included), keeping the package's `created_at`,
// `updated_at`, `deleted_at` and `sync_version`. Its live attachments are
// brought in line with `attached_tool_ids` (others detached, missing ones
// attached, a repeated id attached once). The client link is kept only when
// that client lives here; `client_name` stays as given. The owner is
// `profile_id` as chosen by the caller. Validation "Invalid matter id: …"
// for an id that is not plain, and check_arriving_matter's refusals.
Result<void> import_matter_snapshot(db::Connection& c, const matter::Matter& m, const std::string& profile_id);

// One matter of many written together, with its owner here.
struct MatterToImport {
    const matter::Matter* matter = nullptr;
    std::string profile_id;
};
// The same for many matters, in order, as if one after another: which of
// them are here, which clients live here and which tools are attached now
// are each read once for all of them. The first refusal ends it, and every
// matter is checked before any row is written.
Result<void> import_matter_snapshots(db::Connection& c, std::span<const MatterToImport> matters);

// The local owner of an imported matter: the matter's own profile when it
// lives here, else the firm's built-in solicitor, else the first live
// profile, the master first. Other "No profile available for imported
// matter" when there is none at all.
Result<std::string> choose_import_profile(db::Connection& c, const std::optional<std::string>& wanted);

}  // namespace tb::repo
