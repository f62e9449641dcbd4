#include "services/client_services/payment_requests.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "base/euro_text.hpp"
#include "base/file_names.hpp"
#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/client_services/clock.hpp"
#include "services/client_services/ledger.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/tool_exports.hpp"
#include "services/export_places.hpp"
#include "services/export_steps.hpp"
#include "services/firm_templates.hpp"
#include "services/long_work/prepared_document.hpp"
#include "services/output_files.hpp"
#include "services/read_db.hpp"

namespace tb::client_services {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLetterKey = "payment_instruction";

Result<std::int64_t> sum_of(db::Connection& c, const char* sql, const std::string& matter_id) {
    return c.scalar_int(sql, matter_id);
}

Result<PaymentRequest> read_request(const db::Row& r) {
    PaymentRequest p;
    TB_TRY(p.id, db::col_text(r, 0));
    TB_TRY(p.matter_id, db::col_text(r, 1));
    TB_TRY(p.purpose, db::col_text(r, 2));
    TB_TRY(p.amount_cents, db::col_int64(r, 3));
    TB_TRY(p.description, db::col_text(r, 4));
    TB_TRY(p.payment_reference, db::col_text(r, 5));
    TB_TRY(p.pdf_path, db::col_opt_text(r, 6));
    TB_TRY(p.ca_transaction_id, db::col_opt_text(r, 7));
    TB_TRY(p.status, db::col_text(r, 8));
    TB_TRY(p.created_at, db::col_text(r, 9));
    return p;
}

Result<std::string> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return AppError::io("cannot read " + p.filename().string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::string> purpose_label(std::string_view purpose) {
    if (purpose == "search_money") return "Search fees";
    if (purpose == "completion_funds") return "Completion funds";
    if (purpose == "custom") return "Payment";
    return std::nullopt;
}

std::string matter_name(const matter::Matter& m) {
    return m.reference && !text::is_blank_text(*m.reference) ? *m.reference : m.title;
}

std::string matter_file_part(const matter::Matter& m) {
    if (!m.reference || text::is_blank_text(*m.reference)) return files::matter_file_stem("", m.title);
    std::string part = *m.reference;
    for (char& ch : part)
        if (ch == '/' || ch == '\\' || ch == ':') ch = '_';
    return part;
}

Result<std::int64_t> search_money_due(db::Connection& c, const std::string& matter_id) {
    // A searches document that cannot be read is the error: taken for none,
    // it would show nothing due and refuse the request as one for nothing.
    TB_TRY(const completion::ReadinessFacts facts,
           completion::read_facts_of_role(c, matter_id, completion::ReadinessRole::searches));
    // What was already asked for that cannot be read is the error too: taken
    // for nothing asked, the whole fees would be asked for again.
    TB_TRY(const std::int64_t requested,
           sum_of(c,
                  "SELECT COALESCE(tb_sum_cents(amount_cents), 0) FROM payment_requests WHERE matter_id = ?1 AND "
                  "deleted_at IS NULL AND purpose = 'search_money' AND status <> 'cancelled'",
                  matter_id));
    const std::int64_t due = completion::less_cents(facts.fees_cents.value_or(0), requested);
    return due < 1 ? 0 : due;
}

Result<PaymentBalanceSummary> payment_balance_summary(db::Connection& c, const std::string& matter_id) {
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    PaymentBalanceSummary s;
    s.matter_id = m.id;
    TB_TRY(LedgerFigures figures, ledger_figures(c, m.id));
    s.ca_balance_cents = figures.balance_cents;
    s.ca_cleared_credits_cents = figures.cleared_credits_cents;
    s.cs_balance_due_cents =
        completion::facts_of_role(c, m.id, completion::ReadinessRole::statement).balance_due_cents;
    TB_TRY(s.search_money_due_cents, search_money_due(c, m.id));
    TB_TRY(s.payment_requests_pending_cents,
           sum_of(c,
                  "SELECT COALESCE(tb_sum_cents(amount_cents), 0) FROM payment_requests WHERE matter_id = ?1 AND "
                  "deleted_at IS NULL AND status = 'pending'",
                  m.id));
    if (s.cs_balance_due_cents) {
        const std::int64_t left = completion::less_cents(*s.cs_balance_due_cents, s.ca_cleared_credits_cents);
        s.outstanding_completion_cents = left < 1 ? 0 : left;
    }
    return s;
}

Result<std::vector<PaymentRequest>> list_payment_requests(db::Connection& c, const std::string& matter_id) {
    return db::read_rows<PaymentRequest>(
                          c,
                          "SELECT id, matter_id, purpose, amount_cents, description, payment_reference, pdf_path, "
                          "ca_transaction_id, status, created_at FROM payment_requests WHERE matter_id = ?1 AND "
                          "deleted_at IS NULL ORDER BY created_at DESC, rowid DESC",
                          read_request, matter_id);
}

Result<std::string> payment_letter_pdf(const LetterFacts& f) {
    // Printed in the family the page is laid out for or not at all, the
    // loader's own words answered when its fonts are missing.
    TB_TRY_VOID(docgen::load_required_pdf_font_family(docgen::PdfTypeface::sans));
    docgen::PdfReport r;
    r.title = "Payment Instructions";
    r.fonts_required = true;
    r.line_spacing = 1.25;
    auto para = [&](std::string text, double size = 11, bool bold = false, bool italic = false) {
        docgen::PdfParagraph p;
        p.text = std::move(text);
        p.size_pt = size;
        p.bold = bold;
        p.italic = italic;
        r.flow.push_back(std::move(p));
    };
    auto optional_para = [&](const std::string& prefix, const std::string& value) {
        if (!value.empty()) para(prefix + value);
    };
    para(f.firm_name, 13, true);
    optional_para("", f.firm_address_line1);
    para("");
    para("PAYMENT INSTRUCTIONS", 14, true);
    para("");
    para("Date: " + now_formatted("%d %B %Y"));
    para("Dear " + f.client_name.value_or("Client") + ",");
    para("Re: " + f.matter_name + " \xE2\x80\x94 " + f.property_address.value_or("your property transaction"));
    para("");
    para("We request payment of " + money::euro_cents_plain(f.amount_cents) + " for " + text::lower_ascii(f.purpose_label) + ".");
    optional_para("", f.description);
    para("");
    para("Please transfer funds to our client account:", 11, true);
    optional_para("Bank: ", f.bank_name);
    optional_para("Sort code: ", f.sort_code);
    optional_para("Account number: ", f.account_number);
    optional_para("IBAN: ", f.iban);
    para("Payment reference: " + f.payment_reference);
    para("");
    para("Funds must be received in our client account before we can proceed. This letter is not tax or financial "
         "advice \xE2\x80\x94 verify bank details before payment.",
         11, false, true);
    auto pdf = docgen::render_pdf_report(r);
    if (!pdf.ok()) return AppError::other(pdf.error().detail());
    return std::move(pdf).value();
}

namespace {

// What a request asks for, settled before its letter is made, and again
// before it is stored.
struct RequestPlan {
    matter::Matter matter;
    std::string purpose_label;
    LetterFacts letter;  // what the built-in letter prints, the amount, description and reference among it
    fs::path folder;     // where the letter is written
};

Result<RequestPlan> plan_request(db::Connection& c, const fs::path& data_dir, const PaymentRequestCreateInput& in) {
    RequestPlan plan;
    TB_TRY(plan.matter, repo::read_matter(c, in.matter_id));
    const matter::Matter& m = plan.matter;
    const std::optional<std::string> label = purpose_label(in.purpose);
    if (!label)
        return AppError::validation("Invalid purpose '" + in.purpose +
                                    "'. Use search_money, completion_funds, or custom.");
    plan.purpose_label = *label;
    // A typed amount is what is asked for; without one the tools' figure is.
    // Either way a request for nothing is refused before anything is written,
    // and a typed amount of nothing or less is never swapped for the tools'
    // figure: the letter asks for what was typed or is not written.
    constexpr std::string_view kNoCustomAmount = "amount_cents required for custom payment requests";
    constexpr std::string_view kNothingToAsk = "Payment amount must be greater than zero.";
    std::int64_t amount = 0;
    if (in.amount_cents) {
        amount = *in.amount_cents;
        if (amount <= 0)
            return AppError::validation(std::string(in.purpose == "custom" ? kNoCustomAmount : kNothingToAsk));
    } else if (in.purpose == "search_money") {
        TB_TRY(amount, search_money_due(c, m.id));
        if (amount <= 0) return AppError::validation(std::string(kNothingToAsk));
    } else if (in.purpose == "completion_funds") {
        TB_TRY(PaymentBalanceSummary s, payment_balance_summary(c, m.id));
        if (!s.outstanding_completion_cents || *s.outstanding_completion_cents <= 0)
            return AppError::validation("No completion balance due \xE2\x80\x94 enter an amount manually.");
        amount = *s.outstanding_completion_cents;
    } else {
        return AppError::validation(std::string(kNoCustomAmount));
    }

    // Where the money goes is settled before anything is written: a request
    // without a client account to pay into leaves nothing behind.
    TB_TRY(std::optional<ClientBankDetails> bank, client_bank_details(c));
    if (!bank) return AppError::validation("No client bank account configured");

    TB_TRY(settings::AppSettings settings, repo::read_settings(c));
    TB_TRY(std::string exports, exports::service_exports_folder(settings, data_dir));
    if (!files::plain_file_name(m.id)) return AppError::validation("Invalid matter id");
    plan.folder = fs::path(exports) / "payment-request" / m.id;

    LetterFacts& f = plan.letter;
    f.firm_name = settings.firm.firm_name;
    f.firm_address_line1 = settings.firm.address_line1;
    f.client_name = m.client_name;
    f.matter_name = matter_name(m);
    f.property_address = m.case_profile.property_address;
    f.purpose_label = *label;
    f.amount_cents = amount;
    f.description = in.description.value_or(*label + " \xE2\x80\x94 " + matter_name(m));
    f.bank_name = bank->bank_name;
    f.sort_code = bank->sort_code;
    f.account_number = bank->account_number;
    f.iban = bank->iban;
    f.payment_reference = matter_name(m) + " \xE2\x80\x94 " + *label;
    return plan;
}

// Files the written letter among the matter's documents, as the request's
// correspondence.
Result<repo::MatterFile> file_payment_request_pdf(db::Connection& c, const fs::path& data_dir,
                                                  const std::string& matter_id, const fs::path& pdf_path,
                                                  const std::string& request_id,
                                                  const std::optional<std::string>& profile_id) {
    repo::ArchiveMatterFileFromExportInput file;
    file.matter_id = matter_id;
    file.source_path = pdf_path.string();
    file.file_name = pdf_path.filename().string();
    file.category = "correspondence";
    file.source_tool = "payment-request";
    file.source_export_id = "payment_request:" + request_id;
    file.direction = "outbound";
    file.notes = "Payment instruction letter";
    file.profile_id = profile_id;
    return repo::register_export_file(c, data_dir, file);
}

// The letter as written, with its copy made ahead for the matter's
// documents; the file goes unless the request is stored.
struct MadeLetter {
    std::string request_id;
    fs::path path;
    std::shared_ptr<long_work::PreparedFiles> file;
    // The firm's own letter it was made from, if any: checked again before
    // the request is stored, and never filed itself, since the request's
    // letter is that letter and one request files one document.
    std::optional<firm_templates::PreparedFirmExport> firm;
};

// Whether the built-in letter tells the client where to pay: an IBAN, or a
// sort code with its account number. A new installation's client account
// has no bank details until the firm enters them, and a letter naming no
// account would ask for money with nowhere to send it.
bool names_an_account_to_pay_into(const LetterFacts& f) {
    return !text::is_blank_text(f.iban) || (!text::is_blank_text(f.sort_code) && !text::is_blank_text(f.account_number));
}

Result<MadeLetter> payment_request_pdf(AppState& state, const PaymentRequestCreateInput& in, const RequestPlan& plan) {
    std::error_code ec;
    MadeLetter made;
    made.request_id = db::new_uuid_v4();
    std::string bytes;
    {
        TB_TRY(auto reader, read_db(state));
        auto firm = firm_templates::prepare_firm_letter_by_key(reader.conn(), state.data_dir(), plan.matter.id,
                                                               kLetterKey, "pdf", in.profile_id);
        // A firm letter whose PDF is missing is not used at all: the built-in
        // one is the request's letter then.
        if (firm.ok() && fs::is_regular_file(firm.value().result.pdf_path, ec)) {
            TB_TRY(bytes, read_file(firm.value().result.pdf_path));
            made.firm = std::move(firm).value();
        }
    }
    if (bytes.empty()) {
        if (!names_an_account_to_pay_into(plan.letter))
            return AppError::validation("No client bank account configured");
        TB_TRY(bytes, payment_letter_pdf(plan.letter));
    }
    fs::create_directories(plan.folder, ec);
    if (ec) return AppError::io(ec.message());
    // Named as the user knows the matter; a second request's letter takes
    // the next free name beside the first ("... (2).pdf") and never replaces it.
    // A reference or a title runs to a thousand characters: the matter's part
    // keeps what fits in a name (a number added later shortens it again).
    const std::string head = "payment_request_" + in.purpose + "_";
    const fs::path wanted =
        plan.folder / (head + docgen::name_part_that_fits(matter_file_part(plan.matter), head.size() + 4) + ".pdf");
    TB_TRY(made.path, files::write_new_file(files::programs_guard(state.data_dir()), wanted, bytes));
    made.file = std::make_shared<long_work::PreparedFiles>(std::nullopt, files::path_text(made.path));
    made.file->copies().prepare(state.data_dir(), plan.matter.id, made.path);
    return made;
}

Result<PaymentRequestCreated> store_request(db::Connection& c, const fs::path& data_dir,
                                            const PaymentRequestCreateInput& in, const RequestPlan& plan,
                                            const MadeLetter& made) {
    TB_TRY(RequestPlan now, plan_request(c, data_dir, in));
    if (!(now.letter == plan.letter)) return long_work::changed_while_made();
    if (made.firm) TB_TRY_VOID(firm_templates::firm_export_still_current(c, *made.firm));
    const matter::Matter& m = plan.matter;
    const LetterFacts& f = plan.letter;
    PaymentRequest req;
    req.id = made.request_id;
    req.matter_id = m.id;
    req.purpose = in.purpose;
    req.amount_cents = f.amount_cents;
    req.description = f.description;
    req.payment_reference = f.payment_reference;
    req.status = "pending";
    req.created_at = now_text();
    req.pdf_path = made.path.string();

    const repo::UsePreparedCopies use(made.file->copies());
    std::optional<repo::MatterFile> filed;
    auto rest = [&]() -> Result<void> {
        ExpectedReceipt receipt;
        receipt.matter_id = m.id;
        receipt.amount_cents = f.amount_cents;
        receipt.description = "Payment requested \xE2\x80\x94 " + plan.purpose_label;
        receipt.reference = f.payment_reference;
        receipt.payer = "Client";
        receipt.source_tool = "payment-request";
        receipt.source_ref = req.id;
        receipt.source_key = "pr:" + req.id;
        receipt.notes = "Payment requested \xE2\x80\x94 awaiting client funds";
        TB_TRY(std::string tx, open_expected_receipt(c, receipt));
        req.ca_transaction_id = tx;
        TB_TRY_VOID(c.execute("INSERT INTO payment_requests (id, matter_id, purpose, amount_cents, description, "
                              "payment_reference, pdf_path, ca_transaction_id, status, created_at, updated_at) VALUES "
                              "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'pending', ?9, ?9)",
                              req.id, req.matter_id, req.purpose, req.amount_cents, req.description,
                              req.payment_reference, req.pdf_path, req.ca_transaction_id, req.created_at));
        TB_TRY(filed, file_payment_request_pdf(c, data_dir, m.id, made.path, req.id, in.profile_id));
        return {};
    }();
    if (!rest.ok()) {
        if (filed) repo::discard_stored_copy(data_dir, *filed);
        return rest.error();
    }
    // Kept once the rows that name it have committed; undone, it goes.
    c.after_commit([file = made.file] { file->keep(); });
    return PaymentRequestCreated{req, *req.pdf_path};
}

}  // namespace

Result<PaymentRequestCreated> create_payment_request(AppState& state, const PaymentRequestCreateInput& in) {
    return export_in_steps(
        state, [&](db::Connection& c) { return plan_request(c, state.data_dir(), in); },
        [&](const RequestPlan& plan) { return payment_request_pdf(state, in, plan); },
        [&](db::Connection& c, const RequestPlan& plan, const MadeLetter& made) {
            return store_request(c, state.data_dir(), in, plan, made);
        });
}

}  // namespace tb::client_services
