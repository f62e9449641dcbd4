#pragma once
// Every change to a matter, a tool's per-matter data, a matter document, the
// settings or the branding is announced here: it is mirrored into the
// data-safety vault and, when cloud sync is on, queued in the sync outbox.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/app_state.hpp"

namespace tb {

// A tool's whole document of one matter, as it now stands, read on the
// connection given: a reader of its own, which never writes.
using DocumentRead = std::function<Result<std::string>(db::Connection& reader)>;

struct ChangeRecord {
    std::string_view entity_type;  // "matter", "matter_tool_data", "matter_file", "settings", "branding"
    std::string_view entity_id;
    std::string_view operation;    // "create", "update", "delete"
    std::optional<std::string> payload_json;  // the record's JSON, or what the save changed, or none
    // Set for a record too large to copy while the writer is held: the
    // vault's copy is read by it once the save has committed and the writer
    // is let go (payload_json then says only what the save changed).
    DocumentRead document = {};
};

// The vault mirror. The data-safety vault installs the real writer; until
// then nothing is mirrored. A failure is reported on standard error only.
using VaultMirror = std::function<Result<void>(db::Connection&, const ChangeRecord&)>;
void set_vault_mirror(VaultMirror mirror);

// Mirrors the change, then (cloud sync on) inserts a pending `sync_outbox` row
// and reports the pending count through the sink once the caller's
// transaction has committed (never for work that rolls back). Only the outbox
// insert or the count can fail. Run it inside the caller's transaction so the
// outbox row commits with the change itself.
Result<void> record_change(db::Connection& conn, const ChangeRecord& change, SyncEventSink& sink);

// A tool's per-matter document changed: announced as "matter_tool_data"
// under "<matter id>__<tool id>", the key the sync peers know it by.
Result<void> record_tool_document_change(db::Connection& conn, std::string_view matter_id, std::string_view tool_id,
                                         const std::string& document_json, SyncEventSink& sink);

// The same for a save that changed part of the tool's work (a row of a
// ledger, one undertaking): what it changed (`changed`, the rows as stored,
// or none) is recorded with the save, and the vault's copy of the whole
// document is read by `document` once the writer is let go, so that the
// save holds the writer no longer however large the document beside it.
Result<void> record_tool_change(db::Connection& conn, std::string_view matter_id, std::string_view tool_id,
                                DocumentRead document, SyncEventSink& sink,
                                std::optional<std::string> changed = std::nullopt);

// A sink that tells the page nothing, for work whose caller announces the
// outbox itself once it is done (the demonstration pack's loaders).
SyncEventSink& no_page_events();

// Whether the settings document has cloud sync switched on (false when unreadable).
bool cloud_sync_enabled(db::Connection& conn);

}  // namespace tb
