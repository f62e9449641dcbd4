// Bank statements in, matched to the ledger, and reconciliations. An import
// and an application of matches are each one transaction; every matter whose
// rows were reconciled is stamped and announced with it.
#include <map>

#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/client_account/commands/commit.hpp"
#include "modules/client_account/commands/session_actor.hpp"
#include "modules/client_account/db/statements.hpp"
#include "modules/client_account/engine/statements.hpp"
#include "services/docgen/pdf_module.hpp"
#include "services/docgen/word_files.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/read_db.hpp"

namespace tb::client_account {
namespace {

// The page sends a PDF's bytes as base64 (a data URL or bare); a PDF is read
// through the PDF module, never as text.
Result<std::optional<std::string>> pdf_bytes(const std::string& content) {
    if (content.rfind("%PDF-", 0) == 0) return std::optional<std::string>(content);
    std::string_view b64 = content;
    if (b64.rfind("data:", 0) == 0) {
        const auto comma = b64.find(',');
        if (comma == std::string_view::npos) return AppError::validation("The statement file could not be read");
        b64.remove_prefix(comma + 1);
    }
    if (b64.rfind("JVBERi0", 0) != 0) return std::optional<std::string>{};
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
    TB_TRY(std::vector<StatementLine> lines, csv_statement_lines(content, column_map));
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

// Where a reconciliation holds the writer to store its row (a test holds it
// there).
constexpr std::string_view kStoringReconciliationHold = "client_account: storing a reconciliation";

// Worked out on a reader, stored under the writer in one short insert. The
// figures are those of the moment they were read: an entry saved meanwhile
// is as if saved just after the reconciliation was started, which reads
// nothing the insert changes.
// Only the reading runs as long work: a thread on the longest time slice is
// the last its processor takes back once it has slept, and waiting for the
// writer is sleeping; handed the writer then, it would keep it, and every
// save queued behind, until the processor came round to it.
Result<Reconciliation> ca_start_reconciliation(AppState& state, std::string bank_account_id, std::string period_start,
                                               std::string period_end) {
    Reconciliation r;
    {
        const LongWork long_work;
        TB_TRY(auto reader, read_db(state));
        TB_TRY(r, work_out_reconciliation(reader.conn(), bank_account_id, period_start, period_end));
    }
    TB_TRY(auto db, state.lock_db());
    hold_points::reach(kStoringReconciliationHold);
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return store_reconciliation(c, std::move(r)); });
}

// The signed-in profile completes it; a page cannot name someone else.
Result<Reconciliation> ca_complete_reconciliation(AppState& state, std::string reconciliation_id) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) {
        return complete_reconciliation(c, reconciliation_id, session_actor(state));
    });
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
    reg.command("ca_start_reconciliation", ca_start_reconciliation, "bankAccountId", "periodStart", "periodEnd");
    reg.command("ca_complete_reconciliation", ca_complete_reconciliation, "reconciliationId");
    reg.command("ca_list_reconciliations", ca_list_reconciliations);
}

}  // namespace tb::client_account
