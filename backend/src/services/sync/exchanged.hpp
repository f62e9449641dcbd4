#pragma once
// The common base of each matter: the copy this installation last exchanged
// with the sync folder, by writing it there or by taking it from there. A side
// has changed the matter since when its copy is no longer that one (here also
// while a change of the matter waits in the outbox); a change on both sides
// is a conflict, whatever the version numbers. A matter exchanged before the
// base was kept has none until its next exchange; meanwhile a copy this
// installation wrote itself stands for it (written_here).
//
// Beside the base: whether this installation left a change of the matter
// held back in the folder ("qbr-data/held"), so that taking the folder's copy
// here takes that signal away too.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::sync {

struct ExchangedCopy {
    std::int64_t sync_version = 1;
    std::string updated_at;
};

struct Exchanged {
    std::string matter_id;
    ExchangedCopy copy;
};

// The bases of the matters that have one, by matter id (one statement).
Result<std::map<std::string, ExchangedCopy>> exchanged_copies(db::Connection& c, const std::vector<std::string>& ids);
Result<std::optional<ExchangedCopy>> exchanged_copy(db::Connection& c, const std::string& matter_id);

// Records the copies as exchanged at `at` (a matter that is no longer here is
// passed over); each matter's held change is settled with it.
Result<void> record_exchanged(db::Connection& c, std::span<const Exchanged> copies, const std::string& at);

// This installation left a change of the matter held back in the folder.
Result<void> mark_held_here(db::Connection& c, std::span<const std::string> matter_ids, const std::string& at);
Result<bool> held_here(db::Connection& c, const std::string& matter_id);

// A matter's copy as found in a destination: its id, the `mirrored_at` of
// its file, and the version and time of the matter it carries.
struct FoundCopy {
    std::string matter_id;
    std::string mirrored_at;
    std::int64_t sync_version = 1;
    std::string updated_at;
};
// Of the copies, the matters whose copy this installation made itself: the
// copy's `mirrored_at` is the time of one of its runs that noted it was
// writing (note_run_writing; every file of a run carries its time) or that
// marked a change of the matter, or of a tool's work on it, processed; or a
// change recorded here carried the matter at that very version and time.
// One statement.
Result<std::set<std::string>> written_here(db::Connection& c, const std::vector<FoundCopy>& copies);

// Before a run writes its files: its time is noted, so that whatever it has
// written when it stops (killed at any point before it records what it
// wrote) reads as this installation's own (written_here). Once its copies
// are recorded as their matters' bases, the note goes (note_run_recorded).
// The notes of the last few runs that never got so far are kept.
Result<void> note_run_writing(db::Connection& c, const std::string& at);
Result<void> note_run_recorded(db::Connection& c, const std::string& at);

// Of the ids, the matters with a change of their own or of a tool's work
// still waiting in the outbox.
Result<std::set<std::string>> matters_with_pending_changes(db::Connection& c, const std::vector<std::string>& ids);

}  // namespace tb::sync
