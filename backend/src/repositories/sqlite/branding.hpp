#pragma once
// The branding row 'default'. Callers hold the database lock.
#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"

namespace tb::repo {

using settings::BrandingSettings;

// The six fields as stored (footer placeholders unfilled);
// "Not found: Branding not found" without a row.
Result<BrandingSettings> read_branding(db::Connection& c);
// Writes the six fields (inserting the row when missing) and answers the row
// as read back. Records no change.
Result<BrandingSettings> write_branding(db::Connection& c, const BrandingSettings& b);
// A copy whose footer has {{firm_name}} ... {{practising_certificate}} filled
// from the settings' firm details, in that order. Never fails.
BrandingSettings letterhead_placeholders(BrandingSettings b, const settings::AppSettings& s);

}  // namespace tb::repo
