#pragma once
// The inheritance tax tool's store: the estate document of each matter
// (`it_matter_data`, mirrored on every save to the matter's "inheritance-tax"
// tool record, which the will drafter reads), the settings row, saved
// versions, the export log and the profiles' gifts registers. Callers hold
// the lock and own the transaction; nothing here opens one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/inheritance_tax/records/detail.hpp"
#include "modules/inheritance_tax/records/records.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "services/app_state.hpp"

namespace tb::inheritance {

inline const repo::ToolDocumentStore<InheritanceTaxDetail> kStore{"it_matter_data", new_it_detail};

// The matter's stored document (its `matter_id` the one asked for), else a
// new one (not stored). The matter must be live.
Result<InheritanceTaxDetail> load_it_detail(db::Connection& c, const std::string& matter_id);
// Whether the matter has a stored document.
Result<bool> it_detail_stored(db::Connection& c, const std::string& matter_id);
// Stores the document as it is (its stamps unchanged) and its mirror;
// answers it as read back. The matter must be live.
Result<InheritanceTaxDetail> save_it_detail(db::Connection& c, const InheritanceTaxDetail& d);
// A row of it_matter_data as its matter travels (published::RowRead): its
// stored document with each repeated id renewed as load_it_detail renews it.
void read_estate_row(nlohmann::json& row);

Result<InheritanceTaxSettings> read_it_settings(db::Connection& c);
// Stores the record with `updated_at` now (whatever it carried).
Result<InheritanceTaxSettings> write_it_settings(db::Connection& c, const InheritanceTaxSettings& s);

// A snapshot of the stored document (or of the new one, not stored).
Result<InheritanceTaxVersion> insert_it_version(db::Connection& c, const std::string& matter_id,
                                                const std::string& label);
Result<std::vector<InheritanceTaxVersion>> list_it_versions(db::Connection& c, const std::string& matter_id);
// The version's snapshot stored again as its matter's document.
Result<InheritanceTaxDetail> restore_it_version(db::Connection& c, const std::string& version_id);

// What the sample does to an estate the user has begun (people, assets or
// gifts entered): the demonstration pack leaves it as it is; the user's own
// load replaces it, first keeping the stored estate as the version "Before
// sample data".
enum class BegunEstate { keep, replace };

// Fills the matter's estate with the sample, recalculated, stores it, records
// the change of its tool data and answers it as saved; an estate kept as it
// is is answered unchanged, nothing written.
Result<InheritanceTaxDetail> load_it_sample_data(db::Connection& c, const std::string& matter_id, BegunEstate begun,
                                                 SyncEventSink& sink);

Result<void> log_it_export(db::Connection& c, const std::string& matter_id, const std::string& export_type,
                           const std::string& file_path, const std::optional<std::string>& manifest_json);

// "inheritance-tax_<first 40 characters of the title, folder-safe>_<id>"
// under the export folder ("exports" in the data folder when none).
Result<std::filesystem::path> make_it_export_folder(const std::filesystem::path& data_dir,
                                                    const std::string& exports_folder, const std::string& matter_id,
                                                    const std::string& title);

// ---- the gifts register ---------------------------------------------------------
// Every operation keeps to one profile's rows: a row of another profile is
// neither changed nor removed.
Result<std::vector<GiftRegisterEntry>> list_gifts(db::Connection& c, const std::string& profile_id);
// Inserts the entry (both stamps now) or updates the profile's row of that
// id; "Validation error: Gift belongs to another profile" for another's.
Result<void> upsert_gift(db::Connection& c, const GiftRegisterEntry& e);
Result<void> delete_gift(db::Connection& c, const std::string& profile_id, const std::string& gift_id);

}  // namespace tb::inheritance
