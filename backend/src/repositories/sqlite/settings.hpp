#pragma once
// The settings row: the one place the application settings document is kept.
// Callers hold the database lock; these functions take none of their own.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/settings.hpp"

namespace tb::repo {

using settings::AppSettings;

// The stored document, complete, with plain token values. "Not found:
// Settings not found" without a row; the reader's serialization error
// (with line and column) for unreadable text. Never substitutes defaults.
Result<AppSettings> read_settings(db::Connection& c);

// Writes the whole document (tokens protected at rest), inserting the row
// when it is missing, and answers the document as it reads back. Records no
// change: callers that want the vault and the outbox call record_change.
Result<AppSettings> write_settings(db::Connection& c, const AppSettings& s);

// The stored settings text with every Microsoft 365 token sealed, and a
// token record that does not read as one dropped: it cannot be sealed, may
// hold a refresh token in clear, and already reads as not connected. None
// when nothing needs changing, or when the text does not read at all (it
// holds no token this program wrote). The one rule for the live row and the
// backup's copy.
Result<std::optional<std::string>> sealed_settings_text(const std::string& stored);

// Rewrites the settings row by `sealed_settings_text` (the old bytes zeroed
// in the file as they are replaced); answers whether it had to. Nothing of
// the record is told.
Result<bool> seal_plain_tokens(db::Connection& c);

// The stored document, or the default one when it cannot be read: only for
// the few callers that must go on regardless (seeding, data-safety start-up,
// the vault's mirror, the health check). Writes nothing.
AppSettings read_settings_or_default(db::Connection& c);

}  // namespace tb::repo
