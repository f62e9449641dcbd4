// Bank statements in, matched to the ledger, and reconciliations. An import
// and an application of matches are each one transaction; every matter whose
// rows were reconciled is stamped and announced with it.
#include <map>

#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/background_checkpoint.hpp"
#include "db/writer_trace.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/commands/session_actor.hpp"
#include "modules/client_account/db/statements.hpp"
#include "modules/client_account/engine/statements.hpp"
#include "services/docgen/pdf_module.hpp"
#include "services/docgen/word_files.hpp"
#include "services/long_work/made_from.hpp"
#include "services/long_work/writer_free.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/read_db.hpp"

namespace tb::client_account {
namespace {

// The page sends a PDF's bytes as base64 (a data URL or bare); a PDF is read
// through the PDF module, never as text.
Result<std::optional<std::string>> pdf_bytes(const std::string& content) {
    if (content.rfind("%PDF-", 0) == 0) return std::optional<std::string>(content);
    std::string_view b64 = content;
    const bool file = b64.rfind("data:", 0) == 0;
    if (file) {
        const auto comma = b64.find(',');
        if (comma == std::string_view::npos) return AppError::validation("The statement file could not be read");
        b64.remove_prefix(comma + 1);
    }
    // A file sent whole that is no PDF has no page text to read (its bytes
    // read as text would give no rows, as if the statement were empty).
    if (b64.rfind("JVBERi0", 0) != 0) {
        if (file) return AppError::validation("The PDF statement could not be read: the file is not a PDF");
        return std::optional<std::string>{};
    }
    TB_TRY(std::string bytes, docgen::decode_upload(b64));
    return std::optional<std::string>(std::move(bytes));
}

Result<CsvPreview> ca_preview_csv_import(AppState&, std::string content) { return preview_csv(content); }

Result<CsvPreview> ca_parse_pdf_statement(AppState&, std::string content) {
    TB_TRY(std::optional<std::string> pdf, pdf_bytes(content));
    if (!pdf) return pdf_text_preview(content);
    TB_TRY(const pdf_module::Table* module, pdf_module::table());
    std::string text, error;
    if (!module->page_text(*pdf, &text, &error)) return AppError::validation("The PDF statement could not be read: " + error);
    return pdf_text_preview(utf8::sanitize(text));
}

Result<BankImport> ca_import_csv(AppState& state, std::string bank_account_id, std::string content,
                                 CsvColumnMap column_map) {
    TB_TRY(std::vector<BankStatementLine> lines, csv_statement_lines(content, column_map));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return store_statement_import(c, bank_account_id, std::move(lines));
    });
}

Result<std::vector<MatchSuggestion>> ca_suggest_matches(AppState& state, std::string import_id) {
    TB_TRY(auto db, read_db(state));
    return suggest_import_matches(db.conn(), import_id);
}

// The matching is worked out on a reader, so saves go on meanwhile; the
// writer is taken only to apply it, in short pieces (services/long_work/write_pieces),
// a matter's matches at a time with its stamp and announcement. A line or row
// that changed in between is left as it is (apply_proposed_matches).
Result<AutoReconcileResult> ca_auto_reconcile_import(AppState& state, std::string import_id,
                                                     std::optional<std::int32_t> min_confidence) {
    const LongWork long_work;
    std::vector<ProposedMatch> proposed;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(proposed, propose_import_matches(reader.conn(), import_id));
    }
    const std::size_t suggestions = proposed.size();
    const std::int32_t minimum = min_confidence.value_or(80);
    std::map<std::optional<std::string>, std::vector<ProposedMatch>> by_matter;
    for (auto& p : proposed)
        if (p.suggestion.confidence >= minimum) by_matter[p.matter_id].push_back(std::move(p));
    std::vector<const std::vector<ProposedMatch>*> groups;
    for (const auto& [matter, group] : by_matter) groups.push_back(&group);
    std::int32_t applied = 0, in_piece = 0;
    TB_TRY_VOID(write_in_pieces(
        state, groups.size(), [&](db::Connection&) -> Result<void> {
            in_piece = 0;
            return {};
        },
        [&](db::Connection& c, std::size_t i) -> Result<void> {
            TB_TRY(AppliedMatches done, apply_proposed_matches(c, import_id, *groups[i]));
            for (const auto& matter : done.matter_ids)
                TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), matter));
            in_piece += done.applied;
            return {};
        },
        [&](db::Connection&) -> Result<void> {
            applied += in_piece;
            return {};
        }));
    return AutoReconcileResult{import_id, suggestions, applied};
}

// One statement line matched by hand to the ledger entry the page showed
// for it, and nothing else: the proposal is worked out again on a reader
// and applied only while it still names that entry, with the line and the
// entry as they were proposed. A refusal writes nothing.
Result<MatchSuggestion> ca_match_statement_line(AppState& state, std::string statement_line_id,
                                                std::string transaction_id) {
    std::optional<ProposedMatch> proposal;
    std::string import_id;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(import_id, import_of_line(reader.conn(), statement_line_id));
        TB_TRY(std::vector<ProposedMatch> proposed, propose_import_matches(reader.conn(), import_id));
        for (auto& p : proposed)
            if (p.suggestion.statement_line_id == statement_line_id) proposal = std::move(p);
    }
    if (!proposal || proposal->suggestion.transaction_id != transaction_id)
        return AppError::validation(
            "This statement line is no longer proposed for that ledger entry: nothing was matched");
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<MatchSuggestion> {
        TB_TRY(AppliedMatches done, apply_proposed_matches(c, import_id, {*proposal}));
        if (done.applied == 0)
            return AppError::validation(
                "The statement line or the ledger entry has changed since it was proposed: nothing was matched");
        for (const auto& matter : done.matter_ids) TB_TRY_VOID(commit_ledger_change(c, state.sync_events(), matter));
        return proposal->suggestion;
    });
}

// Where a reconciliation holds the writer to store its row (a test holds it
// there).
constexpr std::string_view kStoringReconciliationHold = "client_account: storing a reconciliation";
// Where a long list's pieces are written and the row naming them is not yet
// stored, the writer free (what a run stopped there leaves). No comma: a
// test names it in TOLLBRAE_STOP_AT, a list of names split at commas.
constexpr std::string_view kOutstandingWrittenHold = "client_account: outstanding list written ahead of its row";

// The most pieces a list's end may hold for it to replace the draft's end in
// the write that stores the row (each is moved there, the draft's own end
// removed); a longer change is written as a list of its own.
constexpr std::size_t kEndReplacedAtMost = 8;

// How long pieces no reconciliation names are left before a later run takes
// them for the leavings of a run that stopped: far longer than any run takes
// from its first piece to its row.
constexpr std::chrono::hours kUnnamedPiecesKept{1};
// Pieces removed in one short write (a removal writes only the pages that
// name the piece: its own, freed, are not written over, see
// db/copies_removed.hpp).
constexpr std::size_t kPiecesRemovedAtOnce = 1;
// Where a list no row names has lost a piece, the writer free between two
// removals (a test saves there).
constexpr std::string_view kPieceRemovedHold = "client_account: a piece no row names removed";

// The lists no reconciliation names any more (`replaced`, and what runs
// that stopped left, found on a reader), removed a piece at a time, each a
// short write. What cannot be removed now is left for a later run: the
// reconciliation itself is stored.
void remove_unnamed(AppState& state, const std::optional<std::string>& replaced) {
    const db::writer_trace::Label label("ca_start_reconciliation, pieces no row names removed");
    std::vector<std::string> lists;
    if (replaced) lists.push_back(*replaced);
    {
        const std::string before = db::format_rfc3339(std::chrono::time_point_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now() - kUnnamedPiecesKept));
        auto reader = read_db(state);
        if (!reader.ok()) return;
        auto stale = unnamed_lists(reader.value().conn(), before);
        if (stale.ok())
            for (auto& list : stale.value())
                if (!replaced || list != *replaced) lists.push_back(std::move(list));
    }
    // The removals are short writes one after another, like the pieces.
    const db::ManyShortWrites many;
    for (const auto& list : lists) {
        for (;;) {
            Result<std::size_t> removed = std::size_t{0};
            {
                auto db = state.lock_db();
                if (!db.ok()) return;
                removed = db::in_transaction(db.value().conn(), [&](db::Connection& c) {
                    return remove_unnamed_pieces(c, list, kPiecesRemovedAtOnce);
                });
            }
            if (!removed.ok() || removed.value() < kPiecesRemovedAtOnce) break;
            hold_points::reach(kPieceRemovedHold);
            many.between_pieces();
        }
    }
}

// Worked out on a reader and stored as the period's one draft. A long
// outstanding list is written first, in pieces that each take the writer for
// a moment; the row that names them is stored last, in one short write, so
// that a run stopped at any point leaves the draft as it was (its pieces
// named by nothing, removed by a later run). A period started again brings
// its draft up to date the same way: its new list's pieces ahead, then the
// row, then the list it replaced removed a piece at a time; when the list is
// as the draft holds it (nothing changed since), the draft's pieces are named
// again and nothing but the row is written; when only its end changed, the
// new end is written from the first piece that differs and replaces the
// draft's end as the row is stored. The figures are those of the
// moment they were read: an entry saved meanwhile is as if saved just after
// the reconciliation was started, which reads nothing the writes change.
// Only the reading and the pieces run as long work: a thread on the longest
// time slice is the last its processor takes back once it has slept, and
// waiting for the writer is sleeping; handed the writer then for the row, it
// would keep it, and every save queued behind, until the processor came
// round to it.
Result<Reconciliation> ca_start_reconciliation(AppState& state, std::string bank_account_id, std::string period_start,
                                               std::string period_end) {
    for (int attempt = 1;; ++attempt) {
        WorkedReconciliation w;
        DraftList draft;
        {
            const LongWork long_work;
            TB_TRY(auto reader, read_db(state));
            TB_TRY(w, work_out_reconciliation(reader.conn(), bank_account_id, period_start, period_end));
            TB_TRY(draft, draft_list_against(reader.conn(), w.reconciliation, w.pieces));
        }
        const bool kept = draft.whole;
        std::optional<std::string> pieces_id = kept ? draft.pieces_id : std::nullopt;
        // A list changed only near its end (an entry booked late in the
        // period) keeps the draft's pieces up to the change, and only the
        // rest is written; its end takes the place of the draft's as the row
        // is stored, in the same short write, so that end must be short.
        std::optional<LeadingPieces> leading;
        if (!kept && draft.pieces_id && draft.same_leading > 0 &&
            w.pieces.size() - draft.same_leading <= kEndReplacedAtMost)
            leading = LeadingPieces{*draft.pieces_id, draft.same_leading, draft.updated_at};
        const std::size_t first_written = leading ? leading->count : 0;
        if (!w.pieces.empty() && !kept) {
            pieces_id = db::new_uuid_v4();
            const db::writer_trace::Label label("ca_start_reconciliation, outstanding list pieces");
            // A piece a write: what a write puts in the log is what the disk
            // must take while the writer is held, and a piece is already 64 kB.
            // A list of 100,000 entries is some 15 MB of log, more than the
            // background checkpoint copies in one round: left to it, the log
            // would be copied and started again with the writer held, every
            // save beside it waiting for megabytes; the run waits instead,
            // between two pieces, while that is done with the writer free.
            auto written = write_in_batches(
                state, w.pieces.size() - first_written, 1,
                [&](db::Connection& c, std::size_t i, std::size_t) {
                    return store_outstanding_piece(c, *pieces_id, first_written + i, w.pieces[first_written + i]);
                },
                LogBetweenPieces::started_again_between);
            if (!written.ok()) {
                remove_unnamed(state, pieces_id);
                return written.error();
            }
            hold_points::reach(kOutstandingWrittenHold);
        }
        auto stored = [&]() -> Result<StoredReconciliation> {
            const db::writer_trace::Label label("ca_start_reconciliation, its row");
            TB_TRY(auto db, state.lock_db());
            hold_points::reach(kStoringReconciliationHold);
            return db::in_transaction(db.conn(), [&](db::Connection& c) {
                return store_reconciliation(c, std::move(w.reconciliation), pieces_id, w.pieces.size(), leading);
            });
        }();
        if (!stored.ok()) {
            // Pieces another run took for a stopped run's leavings (or, kept,
            // replaced meanwhile): worked out and written again.
            if (!kept) remove_unnamed(state, pieces_id);
            if (attempt < long_work::kWriterFreeAttempts && long_work::is_changed_while_made(stored.error())) continue;
            return stored.error();
        }
        remove_unnamed(state, stored.value().replaced_pieces);
        return std::move(stored.value().reconciliation);
    }
}

// The signed-in profile completes it; a page cannot name someone else. The
// answer is read once the mark is stored, with the writer free.
Result<Reconciliation> ca_complete_reconciliation(AppState& state, std::string reconciliation_id) {
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) {
            return complete_reconciliation(c, reconciliation_id, session_actor(state));
        }));
    }
    TB_TRY(auto reader, read_db(state));
    return read_reconciliation_by_id(reader.conn(), reconciliation_id);
}

Result<std::vector<Reconciliation>> ca_list_reconciliations(AppState& state) {
    TB_TRY(auto db, read_db(state));
    return list_reconciliations(db.conn());
}

}  // namespace

TB_COMMANDS(client_account_statements) {
    reg.command("ca_preview_csv_import", ca_preview_csv_import, "content");
    reg.command("ca_parse_pdf_statement", ca_parse_pdf_statement, "content");
    reg.command("ca_import_csv", ca_import_csv, "bankAccountId", "content", "columnMap");
    reg.command("ca_suggest_matches", ca_suggest_matches, "importId");
    reg.command("ca_auto_reconcile_import", ca_auto_reconcile_import, "importId", "minConfidence");
    reg.command("ca_match_statement_line", ca_match_statement_line, "statementLineId", "transactionId");
    reg.command("ca_start_reconciliation", ca_start_reconciliation, "bankAccountId", "periodStart", "periodEnd");
    reg.command("ca_complete_reconciliation", ca_complete_reconciliation, "reconciliationId");
    reg.command("ca_list_reconciliations", ca_list_reconciliations);
}

}  // namespace tb::client_account
