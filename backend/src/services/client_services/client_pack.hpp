#pragma once
// The client pack: one ZIP for the client of a matter holding the cover
// letter (the firm's "client_progress_update" template), what is still
// outstanding, the engagement letter, chosen documents and a README. Each
// build replaces the matter's pack and the record of what went into it.
// Only documents stored in the matter's files folder are packed. Callers
// hold the database writer and own the transaction.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/client_services/client_services.hpp"
#include "records/completion/completion.hpp"
#include "records/matter/matter.hpp"

namespace tb::client_services {

// Kept in the per-matter tool data under this id.
inline constexpr const char* kClientPackRecord = "client-pack";

std::string outstanding_items_text(const matter::Matter& m, const completion::CompletionDashboard& readiness);

Result<ClientPackBuildResult> build_client_pack(db::Connection& c, const std::filesystem::path& data_dir,
                                                const ClientPackBuildInput& in);
// None for a matter never packed; a stored record that does not read: Serialization.
Result<std::optional<ClientPackMeta>> client_pack_meta(db::Connection& c, const std::string& matter_id);

}  // namespace tb::client_services
