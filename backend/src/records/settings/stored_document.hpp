#pragma once
// The settings document as stored, read as every part of the program reads
// it: the settings store, a backup's copy and the first-run seeding alike.
#include <string>

#include "records/settings/settings.hpp"

namespace tb::settings {

// Two damages an older build or a hand edit can leave are read past rather
// than refused: a Microsoft 365 token record that does not read (a member
// missing or of the wrong kind) reads as none, and `tokens_dropped` says so,
// so that a copy of the row can leave it behind; a `cloud_sync_enabled`
// stored as a whole number reads as the outbox reads it, nought off and any
// other on (one past SQLite's integers, which it takes as a fraction, off).
// Anything else wrong, and text that is no JSON at all or holds a key twice,
// stays the reader's refusal; a token record's own error is never told, as
// it could quote a token.
struct StoredDocument {
    AppSettings settings;
    bool tokens_dropped = false;
};
Result<StoredDocument> read_stored_document(const std::string& text);

}  // namespace tb::settings
