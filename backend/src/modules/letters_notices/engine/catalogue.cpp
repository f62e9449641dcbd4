/*
 * Holds the wording of the built-in letters as one list, built once and then only read. Two small
 * helpers join pieces of text into a letter body, and build() uses them to fill each entry with
 * its key, title, body, matter types and category. The double-braced names stay in the bodies as
 * plain text here; letter_text in plugin.cpp hands a body on together with the placeholder records
 * found in it, so renaming a token in a body changes both. Lookups by key return a pointer into
 * the shared list, not a copy.
 */
#include "modules/letters_notices/engine/catalogue.hpp"

namespace tb::letters {

namespace {

// Paragraphs joined by one empty line; the body ends without a line break.
std::string paragraphs(std::initializer_list<std::string_view> ps) {
    // The separator goes in front of a paragraph, and only once something has been written, so
    // neither end of the body gets a stray break: "a", "b", "c" gives "a", an empty line, "b", an
    // empty line, "c". An empty paragraph in the middle would still add its separator and leave a
    // wider gap, so callers pass only text that is to be printed.
    std::string out;
    for (auto p : ps) {
        if (!out.empty()) out += "\n\n";
        out += p;
    }
    return out;
}

// These lists are filled while the program starts, and build() copies them into its entries. The
// catalogue must therefore not be asked for from another file's static initialiser, where they
// might not be constructed yet.
const std::vector<std::string> kConveyancing = {"residential_purchase", "residential_sale", "purchase_and_sale"};
// Differs from the list above only in leaving out residential_sale; the cover letter for replies
// to requisitions uses it.
const std::vector<std::string> kPurchase = {"residential_purchase", "purchase_and_sale"};
const std::vector<std::string> kLitigation = {"litigation"};

// A letter of the common shape: salutation, reference, text, close, firm.
std::string plain_letter(std::string_view salutation, std::string_view reference,
                         std::initializer_list<std::string_view> text) {
    // The first two paragraphs go through paragraphs(), then each text paragraph brings its own
    // leading separator. With two texts, as in undertaking_given, the body has six paragraphs:
    // salutation, reference, the two texts, the close and the firm's name. With no text the close
    // would follow the reference directly.
    std::string out = paragraphs({salutation, reference});
    // The view is turned into a string first because a string literal and a string_view cannot be
    // joined with + in the language versions in general use.
    for (auto p : text) out += "\n\n" + std::string(p);
    // The close is fixed here, so a letter that needs another ending, such as a signature line
    // under the firm's name, or a heading above the salutation, is put together with paragraphs()
    // instead.
    out += "\n\nYours faithfully,\n\n{{firm_name}}";
    return out;
}

// Each entry is given by position: key, title, body, matter types, category. The strings in the
// first two places must be literals, since the record keeps only views of them; the body is a
// string of its own because it is joined at run time. A new entry needs a key no other entry has,
// as the lookup stops at the first match.
std::vector<BuiltinLetterTemplate> build() {
    const char* dear_client = "Dear {{client_name}},";
    const char* dear_sirs = "Dear Sirs,";
    const char* ref = "Re: {{matter_reference}}";
    // The escaped bytes form a single UTF-8 character. A hex escape takes in every hex digit that
    // follows it, so the space after the last one must stay: a letter from a to f there would be
    // read as part of the escape.
    const char* ref_property = "Re: {{matter_reference}} \xE2\x80\x94 {{property_address}}";
    // Names the property without the matter reference, so a letter using this line carries the
    // reference only if its own text adds it.
    const char* re_property = "Re: {{property_address}}";
    // Single line breaks inside one paragraph keep lines together, as with the three sums in
    // funds_statement or the firm's name and signature in client_progress_update; separate
    // arguments would put an empty line between them.
    return {
        {"client_progress_update", "Client progress update",
         paragraphs({dear_client, ref_property, "We write to update you on progress in the above matter.",
                     "{{matter_summary}}", "Please contact us if you have any queries.", "Yours faithfully,",
                     "{{firm_name}}\n{{signature}}"}),
         {}, LetterCategory::client_updates},
        {"client_funds_request", "Request for client funds",
         plain_letter(dear_client, ref,
                      {"We require the sum of {{balance_due}} to be lodged to our client account to enable us to "
                       "proceed.",
                       "Please quote the reference {{matter_reference}} with your lodgement."}),
         {}, LetterCategory::client_updates},
        {"client_document_request", "Request for documents",
         plain_letter(dear_client, ref,
                      {"We require the following documents to progress your matter:", "{{document_list}}"}),
         {}, LetterCategory::client_updates},
        {"section_150_notice", "Section 150 notice",
         paragraphs({dear_sirs, ref_property, "We refer to the Contract for Sale dated {{contract_date}}.",
                     "Pursuant to section 150 of the Planning and Development Act 2000 (as amended), please confirm "
                     "whether any planning permission or permission for retention has been granted in respect of the "
                     "property.",
                     "Yours faithfully,", "{{firm_name}}"}),
         kConveyancing, LetterCategory::section_150_statutory},
        {"planning_referral", "Planning referral letter",
         plain_letter(dear_sirs, re_property,
                      {"We act for {{client_name}} in connection with the above property.",
                       "We should be obliged if you would review the planning history of the property and let us "
                       "have your report."}),
         {}, LetterCategory::section_150_statutory},
        {"pre_action_letter", "Pre-action letter",
         plain_letter(dear_sirs, "Re: {{matter_reference}} \xE2\x80\x94 {{client_name}}",
                      {"We act on behalf of {{client_name}}.", "{{claim_summary}}",
                       "Unless we receive a satisfactory response within 14 days, we have instructions to issue "
                       "proceedings without further notice."}),
         kLitigation, LetterCategory::pre_action_wp},
        {"without_prejudice_offer", "Without prejudice offer",
         paragraphs({"WITHOUT PREJUDICE SAVE AS TO COSTS", dear_sirs, ref,
                     "Our client is prepared to settle this matter on the following terms:", "{{settlement_terms}}",
                     "This offer remains open for 7 days.", "Yours faithfully,", "{{firm_name}}"}),
         kLitigation, LetterCategory::pre_action_wp},
        {"undertaking_given", "Undertaking given confirmation",
         plain_letter(dear_sirs, ref, {"We confirm that we give the following undertaking:", "{{undertaking_text}}"}),
         {}, LetterCategory::undertaking_confirmation},
        {"undertaking_fulfilment", "Undertaking fulfilment confirmation",
         plain_letter(dear_sirs, ref,
                      {"We confirm fulfilment of the following undertakings:", "{{fulfilled_undertakings}}"}),
         {}, LetterCategory::undertaking_confirmation},
        {"undertaking_chase", "Undertaking chase letter",
         plain_letter(dear_sirs, ref,
                      {"We refer to outstanding undertakings:", "{{outstanding_undertakings}}",
                       "We should be obliged to receive confirmation of their discharge at your earliest "
                       "convenience."}),
         {}, LetterCategory::chase_reminder},
        {"general_chase", "General chase letter",
         plain_letter(dear_sirs, ref,
                      {"We refer to our previous correspondence and note that we have not yet received a response.",
                       "We should be obliged to hear from you by return."}),
         {}, LetterCategory::chase_reminder},
        {"search_chase", "Search chase letter",
         plain_letter(dear_sirs, re_property, {"We refer to outstanding searches:", "{{outstanding_searches}}"}),
         {}, LetterCategory::chase_reminder},
        {"requisitions_reply_cover", "Requisitions reply cover letter",
         plain_letter(dear_sirs, ref_property,
                      {"Please find enclosed our replies to requisitions on title.", "{{requisitions_summary}}"}),
         kPurchase, LetterCategory::requisitions_rejoinders},
        {"rejoinder_draft", "Rejoinder letter",
         plain_letter(dear_sirs, ref,
                      {"We refer to your replies to requisitions and note the following outstanding matters:",
                       "{{outstanding_replies}}"}),
         {}, LetterCategory::requisitions_rejoinders},
        {"completion_cover", "Completion cover letter",
         plain_letter(dear_sirs, ref_property,
                      {"We confirm completion is scheduled for {{completion_date}}.",
                       "Please confirm that you will be in a position to complete on that date."}),
         kConveyancing, LetterCategory::completion_closing},
        {"keys_release", "Keys release letter",
         plain_letter(dear_client, ref,
                      {"We are pleased to confirm completion has taken place.", "{{keys_arrangements}}"}),
         {}, LetterCategory::completion_closing},
        {"mortgage_redemption_request", "Mortgage redemption request",
         plain_letter(dear_sirs, ref_property,
                      {"We act for {{client_name}}.",
                       "Please furnish a redemption figure for the mortgage held by {{mortgage_lender}} on the above "
                       "property."}),
         {}, LetterCategory::bank_lender_revenue},
        {"stamp_duty_cover", "Stamp duty cover letter",
         plain_letter(dear_sirs, ref,
                      {"Enclosed is the stamp duty return and payment for {{stamp_duty_amount}}."}),
         {}, LetterCategory::bank_lender_revenue},
        {"retainer_followup", "Retainer follow-up",
         plain_letter(dear_client, ref,
                      {"Further to our recent instructions, please find attached our terms of engagement.",
                       "Please sign and return a copy to us."}),
         {}, LetterCategory::general_practice},
        {"file_closure", "File closure letter",
         plain_letter(dear_client, ref,
                      {"We confirm this matter is now closed. Please retain this letter for your records."}),
         {}, LetterCategory::general_practice},
        {"authority_request", "Authority request",
         plain_letter(dear_client, ref,
                      {"Please sign and return the enclosed authority to enable us to proceed."}),
         {}, LetterCategory::general_practice},
        {"deadline_chase_client", "Deadline reminder to client",
         paragraphs({dear_client, ref, "We remind you of the following upcoming deadlines:", "{{upcoming_deadlines}}",
                     "Overdue items:", "{{overdue_deadlines}}", "Yours faithfully,", "{{firm_name}}"}),
         {}, LetterCategory::chase_reminder},
        {"ber_reminder", "BER certificate reminder",
         plain_letter(dear_sirs, re_property,
                      {"Please provide a Building Energy Rating certificate for the property."}),
         {}, LetterCategory::section_150_statutory},
        {"lender_drawdown", "Lender drawdown request",
         plain_letter(dear_sirs, ref,
                      {"We request drawdown of {{loan_amount}} for completion on {{completion_date}}."}),
         {}, LetterCategory::bank_lender_revenue},
        {"funds_statement", "Completion funds statement",
         paragraphs({dear_client, ref, "Completion statement:",
                     "Purchase price: {{purchase_price}}\nDeposit: {{deposit}}\nBalance due: {{balance_due}}",
                     "Yours faithfully,", "{{firm_name}}"}),
         {}, LetterCategory::completion_closing},
    };
}

}  // namespace

// Returns the same list on every call, so references and pointers to its entries stay good until
// the program ends.
const std::vector<BuiltinLetterTemplate>& builtin_letter_templates() {
    // A local static is built on the first call, and the language makes other threads wait until
    // it is done, so no lock is needed here. It is const because callers keep pointers into it;
    // adding or removing entries later could move them.
    static const std::vector<BuiltinLetterTemplate> list = build();
    return list;
}

// Compares the whole key, case included: "keys_release" finds its entry, "Keys_Release" does not.
// A plain walk through the list is enough for 25 entries.
const BuiltinLetterTemplate* find_builtin_letter_template(std::string_view template_key) {
    // The loop variable has to be a reference: the address returned must be that of the entry in
    // the static list, and a copy would be gone when the loop moves on.
    for (const auto& l : builtin_letter_templates())
        if (l.template_key == template_key) return &l;
    // An unknown key is an ordinary outcome, not an error, so callers test for null before reading
    // the entry, as letter_text does.
    return nullptr;
}

}  // namespace tb::letters
