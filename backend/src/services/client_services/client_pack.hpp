#pragma once
// The client pack: one ZIP for the client of a matter holding the cover
// letter (the firm's "client_progress_update" template), what is still
// outstanding, the engagement letter, chosen documents and a README. Each
// build replaces the matter's pack and the record of what went into it.
// Only files the program keeps for the matter are packed (its files folder,
// the client's portal uploads and signed copies); a chosen document that is
// not packed is named in the answer and the README with the reason.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/client_services/client_services.hpp"
#include "records/completion/completion.hpp"
#include "records/matter/matter.hpp"
#include "services/app_state.hpp"

namespace tb::client_services {

// Kept in the per-matter tool data under this id.
inline constexpr const char* kClientPackRecord = "client-pack";

std::string outstanding_items_text(const matter::Matter& m, const completion::CompletionDashboard& readiness);

// Built in the three steps of an export (services/export_steps.hpp), so that
// no save waits while the cover letter is converted or the archive written:
// what goes in is read in a short write (working out the matter's readiness
// stores its lights); the cover letter is filled and converted on a reader
// and the archive written under a working name with the writer free; a
// second short write files the cover letter, puts the archive in place and
// stores the record. When the matter, its documents or the firm's settings
// changed meanwhile, nothing is stored, the working archive goes and the
// pack is built again. The documents packed are the matter's as they stood
// when the build began; the cover letter made for the pack is not one of them.
Result<ClientPackBuildResult> build_client_pack(AppState& state, const ClientPackBuildInput& in);
// None for a matter never packed; a stored record that does not read: Serialization.
Result<std::optional<ClientPackMeta>> client_pack_meta(db::Connection& c, const std::string& matter_id);

}  // namespace tb::client_services
