// Invoices, the narrative preview, work in progress, the dashboard figures
// and the matter's billing document.
#include <chrono>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/time_billing/commands/announce.hpp"
#include "modules/time_billing/commands/session_scope.hpp"
#include "modules/time_billing/db/hub_fill.hpp"
#include "modules/time_billing/db/invoice_store.hpp"
#include "modules/time_billing/db/library_store.hpp"
#include "modules/time_billing/db/settings_store.hpp"
#include "modules/time_billing/db/wip_store.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/read_db.hpp"
#include "services/read_first.hpp"

namespace tb::billing {
namespace {

using Opt = std::optional<std::string>;

// What an audit row notes of the invoice.
std::optional<std::string> audit_details(const Invoice& inv) {
    nlohmann::json d = {{"invoice_number", inv.invoice_number},
                        {"status", std::string(json::enum_name(inv.status))},
                        {"gross_cents", inv.gross_cents}};
    return d.dump();
}

Result<std::vector<Invoice>> trb_list_invoices(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(MatterScope scope, scope_of(state, db.conn()));
    TB_TRY_VOID(require_in_scope(db.conn(), scope, matter_id));
    return list_invoices(db.conn(), matter_id);
}

Result<Invoice> trb_get_invoice(AppState& state, std::string invoice_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(Invoice inv, read_invoice(db.conn(), invoice_id));
    TB_TRY(MatterScope scope, scope_of(state, db.conn()));
    TB_TRY_VOID(require_row_in_scope(db.conn(), scope, inv.matter_id, invoice_not_found(invoice_id)));
    return inv;
}

// An id no invoice has held creates one as the record gives it; a deleted
// one's id is not found. The invoice keeps the profile that generated or
// last saved it, and that is the session's to say: a new one is put down to
// the profile signed in (one naming a colleague is refused), and a save of a
// stored one to whoever is signed in now, whatever the record sent back
// names (the master's correction of a colleague's invoice is the master's).
// The `actorProfileId` argument is not stored.
Result<Invoice> trb_save_invoice(AppState& state, Invoice invoice, Opt) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Invoice> {
        TB_TRY(MatterScope scope, scope_of(state, c));
        TB_TRY(bool held, invoice_id_held(c, invoice.id));
        if (!held) {
            TB_TRY(invoice.actor_profile_id, session::recorded_actor(state, invoice.actor_profile_id));
            TB_TRY_VOID(require_in_scope(c, scope, invoice.matter_id));
            TB_TRY(Invoice created, create_saved_invoice(c, invoice));
            TB_TRY_VOID(add_trb_audit(c, created.matter_id, created.id, "invoice_created", created.actor_profile_id,
                                      audit_details(created)));
            TB_TRY_VOID(commit_billing_change(c, state, created.matter_id));
            return created;
        }
        TB_TRY(Invoice before, read_invoice(c, invoice.id));
        TB_TRY_VOID(require_row_in_scope(c, scope, before.matter_id, invoice_not_found(invoice.id)));
        invoice.actor_profile_id = session::acting_profile(state);
        TB_TRY(Invoice saved, save_invoice(c, invoice));
        const bool voided = saved.status == InvoiceStatus::void_ && before.status != InvoiceStatus::void_;
        TB_TRY_VOID(add_trb_audit(c, saved.matter_id, saved.id, voided ? "invoice_voided" : "invoice_updated",
                                  saved.actor_profile_id, audit_details(saved)));
        TB_TRY_VOID(commit_billing_change(c, state, saved.matter_id));
        return saved;
    });
}

// The number, the counter, the invoice and its billed rows commit together.
// The invoice and its audit line are put down to the signed-in profile.
Result<Invoice> trb_generate_invoice(AppState& state, InvoiceDraftInput input) {
    TB_TRY(input.actor_profile_id, session::recorded_actor(state, input.actor_profile_id));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<Invoice> {
        TB_TRY(MatterScope scope, scope_of(state, c));
        TB_TRY_VOID(require_in_scope(c, scope, input.matter_id));
        // The template chosen on the page is one of the tool's own, live.
        if (input.template_id) TB_TRY_VOID(read_trb_template(c, *input.template_id));
        TB_TRY(Invoice inv, generate_invoice(c, input));
        TB_TRY_VOID(add_trb_audit(c, inv.matter_id, inv.id, "invoice_generated", inv.actor_profile_id,
                                  audit_details(inv)));
        TB_TRY_VOID(commit_billing_change(c, state, inv.matter_id));
        return inv;
    });
}

// How long a piece of an invoice run may hold the writer: none past its
// first invoice. An invoice with its audit row and its billing document
// takes about a millisecond to write, as long as a small save itself, so a
// piece is one invoice and a save sent meanwhile waits for one at most.
constexpr std::chrono::microseconds kInvoicePiece{0};

// An invoice run: one invoice for each draft input, numbered in the order
// given. Every input is checked first on a reader, so a run that one of them
// would refuse writes nothing. The invoices are then written in short pieces
// a save can slip between (services/long_work/write_pieces.hpp), each invoice with its
// audit row and its matter's stamp and announcement, each piece writing the
// counter once; each is checked again as it is written, so rows billed or
// removed meanwhile are refused, and the pieces written before that stay,
// each invoice whole.
Result<std::vector<Invoice>> trb_generate_invoices(AppState& state, std::vector<InvoiceDraftInput> inputs) {
    for (auto& in : inputs) {
        TB_TRY(in.actor_profile_id, session::recorded_actor(state, in.actor_profile_id));
    }
    {
        TB_TRY(auto reader, read_db(state));
        db::Connection& c = reader.conn();
        TB_TRY(MatterScope scope, scope_of(state, c));
        TB_TRY(TrbSettings settings, load_billing_settings(c));
        std::set<std::string> templates;
        for (const auto& in : inputs) {
            TB_TRY_VOID(require_in_scope(c, scope, in.matter_id));
            if (in.template_id && templates.insert(*in.template_id).second)
                TB_TRY_VOID(read_trb_template(c, *in.template_id));
            TB_TRY_VOID(checked_invoice_draft(c, in, settings));
        }
    }
    std::vector<Invoice> out;
    out.reserve(inputs.size());
    std::optional<MatterScope> scope;
    TrbSettings settings;
    TB_TRY_VOID(write_in_pieces(
        state, inputs.size(),
        [&](db::Connection& c) -> Result<void> {
            TB_TRY(scope, scope_of(state, c));
            TB_TRY(settings, load_billing_settings(c));
            return {};
        },
        [&](db::Connection& c, std::size_t i) -> Result<void> {
            TB_TRY_VOID(require_in_scope(c, *scope, inputs[i].matter_id));
            TB_TRY(Invoice inv, generate_numbered_invoice(c, inputs[i], settings));
            TB_TRY_VOID(add_trb_audit(c, inv.matter_id, inv.id, "invoice_generated", inv.actor_profile_id,
                                      audit_details(inv)));
            TB_TRY_VOID(commit_billing_change(c, state, inv.matter_id));
            out.push_back(std::move(inv));
            return {};
        },
        [&](db::Connection& c) -> Result<void> {
            TB_TRY_VOID(advance_invoice_sequence(c, settings.invoice_next_sequence));
            return {};
        },
        kInvoicePiece));
    return out;
}

// The removal is put down to the signed-in profile, never to one a request names.
Result<void> trb_delete_invoice(AppState& state, std::string id, Opt named_actor) {
    TB_TRY(const Opt actor, session::recorded_actor(state, named_actor));
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
        auto before = read_invoice(c, id);
        if (before.ok()) {
            TB_TRY(MatterScope scope, scope_of(state, c));
            TB_TRY_VOID(require_row_in_scope(c, scope, before.value().matter_id, invoice_not_found(id)));
        }
        TB_TRY(auto matter, delete_invoice(c, id));
        if (!matter) return {};
        TB_TRY_VOID(add_trb_audit(c, *matter, id, "invoice_deleted", actor,
                                  before.ok() ? audit_details(before.value()) : std::optional<std::string>{}));
        TB_TRY_VOID(commit_billing_change(c, state, *matter));
        return {};
    });
}

// "block", "summarised" or "summary" (exactly); anything else is detailed.
NarrativeMode mode_named(const std::string& name) {
    if (name == "block") return NarrativeMode::block;
    if (name == "summarised" || name == "summary") return NarrativeMode::summarised;
    return NarrativeMode::detailed;
}

Result<NarrativePreview> trb_preview_narrative(AppState& state, std::string matter_id, std::string mode,
                                               std::vector<std::string> time_entry_ids,
                                               std::vector<std::string> disbursement_ids) {
    TB_TRY(auto db, read_db(state));
    TB_TRY_VOID(require_in_scope_if_restricted(state, db.conn(), matter_id));
    return preview_invoice_narrative(db.conn(), matter_id, mode_named(mode), time_entry_ids, disbursement_ids);
}

Result<WipSummary> trb_get_matter_wip(AppState& state, std::string matter_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(TrbSettings settings, load_billing_settings(db.conn()));
    TB_TRY_VOID(require_in_scope(db.conn(), viewer_scope(state, settings), matter_id));
    return matter_wip(db.conn(), matter_id, settings);
}

// The viewer arguments are the page's; the session decides (session_scope.hpp).
Result<std::vector<WipSummary>> trb_list_wip(AppState& state, Opt, bool) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(TrbSettings settings, load_billing_settings(db.conn()));
    return list_matter_wip(db.conn(), settings, viewer_scope(state, settings));
}

Result<TrbDashboardStats> trb_get_dashboard_stats(AppState& state, Opt, bool) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(TrbSettings settings, load_billing_settings(db.conn()));
    return trb_dashboard_stats(db.conn(), settings, viewer_scope(state, settings));
}

// The document with the hub's fee estimate applied to the arrangement (a
// change is saved and announced). That is the one thing an opening stores,
// so an estimate the arrangement already holds is answered from a reader.
Result<TrbMatterDetail> trb_get_detail(AppState& state, std::string matter_id) {
    const auto open = [&](db::Connection& c) -> Result<std::pair<TrbMatterDetail, matter::Matter>> {
        TB_TRY(MatterScope scope, scope_of(state, c));
        TB_TRY_VOID(require_in_scope(c, scope, matter_id));
        TB_TRY(TrbMatterDetail d, load_matter_billing_context(c, matter_id));
        TB_TRY(auto matter, repo::read_matter(c, matter_id));
        return std::pair{std::move(d), std::move(matter)};
    };
    return read_unless_storing(
        state,
        [&](db::Connection& c) -> Result<std::optional<TrbMatterDetail>> {
            TB_TRY(auto opened, open(c));
            // An arrangement that did not read is not written over with the estimate.
            if (!opened.first.billing_unread && hub_fee_estimate_change(opened.second, opened.first.billing))
                return std::optional<TrbMatterDetail>{};
            return std::optional(std::move(opened.first));
        },
        [&](db::Connection& c) -> Result<TrbMatterDetail> {
            TB_TRY(auto opened, open(c));
            auto& [d, matter] = opened;
            if (d.billing_unread) return std::move(d);
            TB_TRY(bool wrote, apply_hub_fee_estimate(c, matter, d.billing));
            if (wrote) TB_TRY_VOID(commit_billing_change(c, state, matter_id));
            return std::move(d);
        });
}

}  // namespace

TB_COMMANDS(time_billing_invoices) {
    reg.command("trb_get_detail", trb_get_detail, "matterId");
    reg.command("trb_list_invoices", trb_list_invoices, "matterId");
    reg.command("trb_get_invoice", trb_get_invoice, "invoiceId");
    reg.command("trb_save_invoice", trb_save_invoice, "invoice", "actorProfileId");
    reg.command("trb_generate_invoice", trb_generate_invoice, "input");
    reg.command("trb_generate_invoices", trb_generate_invoices, "inputs");
    reg.command("trb_delete_invoice", trb_delete_invoice, "id", "actorProfileId");
    reg.command("trb_preview_narrative", trb_preview_narrative, "matterId", "narrativeMode", "timeEntryIds",
                "disbursementIds");
    reg.command("trb_get_matter_wip", trb_get_matter_wip, "matterId");
    reg.command("trb_list_wip", trb_list_wip, "viewerProfileId", "viewerIsMaster");
    reg.command("trb_get_dashboard_stats", trb_get_dashboard_stats, "viewerProfileId", "viewerIsMaster");
}

}  // namespace tb::billing
