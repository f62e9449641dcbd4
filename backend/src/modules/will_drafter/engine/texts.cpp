/*
 * Builds the will drafter's built-in templates as plain text with merge fields still in braces,
 * and offers them by key to the library seeding. Each text is put together from small builders: a
 * frame gives the heading, opening and closing, and a clause or body builder gives the middle.
 * Fields appear in both single and double braces, and nothing here fills them in. The catalogue
 * entry's placeholder list is worked out from the finished body, so editing a text changes that
 * list with it.
 */
#include "modules/will_drafter/engine/texts.hpp"

#include "modules/will_drafter/engine/fields.hpp"

namespace tb::wills {

namespace {

// Joins the parts with a newline between them and none at the end. An empty part makes a blank
// line: {"a", "", "b"} gives "a", an empty line, then "b". A part may itself hold several lines.
std::string lines(std::initializer_list<std::string_view> parts) {
    std::string out;
    bool first = true;
    for (auto p : parts) {
        // A flag is used instead of testing whether out is empty, so that an empty first part
        // still gets its newline.
        if (!first) out += '\n';
        out += p;
        first = false;
    }
    return out;
}

// The signing lines for the testator and two witnesses, shared by the wills and the codicil. Built
// once, as it takes no input.
const std::string& signature_block() {
    static const std::string block = [] {
        const std::string rule(25, '_');
        // Two rules of 25 characters with 10 spaces between them, 60 in all. The spacing relies on
        // a fixed-width font.
        const std::string pair = rule + std::string(10, ' ') + rule;
        return lines({pair, "{testator_name}" + std::string(18, ' ') + "Witness 1", "", pair, "Witness 2"});
    }();
    return block;
}

// Wraps numbered clauses in the opening, which revokes all former wills, and the signing part. Use
// it only for a complete will: a text meant to leave an earlier will standing cannot carry this
// opening. The clauses arrive as one string with their numbers already in place.
std::string will_frame(std::string_view heading, const std::string& clauses) {
    return lines({heading, "", "LAST WILL AND TESTAMENT OF {testator_name}", "",
                  "I, {testator_name} of {testator_address}, being of sound mind and disposing memory, HEREBY REVOKE "
                  "all former wills and testamentary dispositions made by me and DECLARE this to be my last will.",
                  "", clauses, "", "IN WITNESS whereof I have hereunto set my hand this {date}.", "",
                  "SIGNED by the Testator in the presence of us both present at the same time who at the request of "
                  "the Testator and in his/her presence and in the presence of each other have hereunto subscribed "
                  "our names as witnesses:",
                  "", signature_block()});
}

// The {signature_block} here is a merge field for whoever signs the letter. It is not the
// signature_block() function above, whose witness lines belong only on wills and codicils.
std::string letter_frame(std::string_view heading, const std::string& text) {
    return lines({heading, "", "Re: Estate planning \xE2\x80\x94 {testator_name}", "Matter ref: {matter_reference}",
                  "Our ref: {matter_reference}", "Date: {date}", "", "Dear {testator_name},", "", text, "",
                  "Yours faithfully,", "", "{signature_block}", "{firm_name}", "{address_line1}", "{city}, {county}",
                  "{phone} | {email}"});
}

// The closing line marks the checklist as internal, so this frame does not suit a text meant for
// the client.
std::string checklist_frame(std::string_view heading, const std::string& text) {
    return lines({heading, "", "Testator: {testator_name}", "Matter: {matter_reference}", "Date: {date}", "", text, "",
                  "Prepared by {firm_name} for internal use. Not legal advice."});
}

// Used by both trust schedules and the asset summary. Unlike the checklist frame it gives the
// testator's address and has no internal use line.
std::string schedule_frame(std::string_view heading, const std::string& text) {
    return lines({heading, "", "Matter: {matter_reference}", "Testator: {testator_name}", "Address: {testator_address}",
                  "Date: {date}", "", text, "", "Prepared by {firm_name}."});
}

// Left without a full stop because the two wills go on differently: the simple will ends the
// sentence here, while the mirror will adds a survival condition.
const char* kResidue =
    "I GIVE all the rest, residue and remainder of my estate whatsoever and wheresoever (including any lapsed or "
    "failed gift) to {{residuary_clause}}";

// Clause numbers are typed into the text, so adding or removing a clause means renumbering those
// after it. The std::string around "3. " is needed, as two C strings cannot be added.
std::string simple_will_clauses() {
    return lines({"1. I APPOINT {{executor_names}} to be the Executor(s) and Trustee(s) of this my Will.", "",
                  "2. I GIVE the following specific legacies:", "{{specific_gifts_body}}", "",
                  std::string("3. ") + kResidue + ".", "",
                  "4. My funeral wishes are as follows: {{funeral_wishes}}", "", "5. {{additional_clauses_body}}"});
}

// Both mirror wills use these clauses unchanged; only the heading tells A from B. The extra first
// clause names the spouse, so each later number is one higher than in the simple will: the residue
// is clause 4, not 3.
std::string mirror_will_clauses() {
    return lines({"1. I am married to {{spouse_name}} and this Will is intended to mirror the Will of my spouse.", "",
                  "2. I APPOINT {{executor_names}} to be the Executor(s) and Trustee(s) of this my Will.", "",
                  "3. I GIVE the following specific legacies:", "{{specific_gifts_body}}", "",
                  std::string("4. ") + kResidue +
                      ", provided that if my spouse survives me by 30 days they shall inherit the residue, otherwise "
                      "the residue shall pass in accordance with the substitute provisions set out herein.",
                  "", "5. My funeral wishes are as follows: {{funeral_wishes}}", "", "6. {{additional_clauses_body}}"});
}

// Written out whole instead of going through will_frame, whose opening revokes all former wills; a
// codicil changes an existing will and confirms the rest. It refers to that will by {will_date}.
std::string codicil_text() {
    return lines({"CODICIL TO THE LAST WILL AND TESTAMENT OF {testator_name}", "",
                  "I, {testator_name} of {testator_address}, DECLARE this to be a codicil to my Will dated {will_date}.",
                  "", "1. I REVOKE {revoked_clause}.",
                  "2. I ADD the following provision: {additional_clauses_body}",
                  "3. In all other respects I CONFIRM my said Will.", "",
                  "IN WITNESS whereof I have hereunto set my hand this {date}.", "",
                  "SIGNED by the Testator in the presence of us both present at the same time:", "", signature_block()});
}

// Only the middle of the letter: letter_frame puts the greeting before it and the closing after
// it. The double asterisks are part of the stored text and mark the section titles.
std::string advice_text() {
    return lines({"Further to our meeting, we set out below a summary of our advice in connection with your will and "
                  "estate planning requirements.",
                  "", "**Testator details**", "Name: {{testator_name}}", "Address: {{testator_address}}",
                  "Marital status: {{marital_status}}", "", "**Executors appointed**", "{{executor_names}}", "",
                  "**Specific gifts**", "{{specific_gifts_body}}", "", "**Residuary estate**", "{{residuary_clause}}",
                  "", "**Funeral wishes**", "{{funeral_wishes}}", "", "**Tax planning note**", "{{planning_notes}}", "",
                  "This letter is provided for your information only and does not constitute legal advice beyond the "
                  "matters set out above. Please review the enclosed draft will carefully and raise any queries with "
                  "us before it is executed."});
}

std::string executor_checklist() {
    // The bytes are one UTF-8 character, an empty tick box, followed by a space. Each box + text
    // below is a temporary string that lives until lines() has copied it, so the views passed in
    // stay valid.
    const std::string box = "\xE2\x98\x90 ";
    return lines({"The following checklist is provided to assist the appointed executors:", "",
                  box + "Locate the original will and confirm that it is the last will.",
                  box + "Register the death and obtain certified copies of the death certificate.",
                  box + "Secure the deceased's assets and identify immediate liabilities.",
                  box + "Notify financial institutions, insurers and the relevant authorities.",
                  box + "Obtain a grant of probate / extract if required.",
                  box + "Gather details of all assets and liabilities.",
                  box + "Pay the funeral and testamentary expenses.",
                  box + "Distribute specific legacies: {{specific_gifts_body}}",
                  box + "Account to beneficiaries for the residuary estate: {{residuary_clause}}",
                  box + "Retain records of all executor actions.", "", "Executors appointed: {{executor_names}}",
                  "Matter reference: {{matter_reference}}"});
}

// The trust's own clauses come first and the people and duration follow as labelled lines. The
// life interest text below has the same shape but names a life tenant and remainder beneficiaries
// in place of discretionary ones.
std::string discretionary_text() {
    return lines({"{{trust_clauses_body}}", "", "Trustees: {{trustee_names}}",
                  "Discretionary beneficiaries: {{trust_beneficiaries}}", "Duration: {{trust_duration}}", "",
                  "Notes: {{planning_notes}}"});
}

std::string life_interest_text() {
    return lines({"{{trust_clauses_body}}", "", "Life tenant: {{life_tenant_name}}",
                  "Remainder beneficiaries: {{remainder_beneficiaries}}", "Trustees: {{trustee_names}}",
                  "Duration: {{trust_duration}}", "", "Notes: {{planning_notes}}"});
}

// Totals and lists are merge fields, so the schedule itself adds nothing up.
std::string asset_text() {
    return lines({"The following is a summary of assets identified for estate planning purposes:", "",
                  "{{assets_body}}", "", "Estimated total estate value: {{estate_value_estimate}}",
                  "Lifetime gifts recorded: {{lifetime_gifts_body}}", "",
                  "This schedule is for planning purposes only and should be verified before completion of the will."});
}

}  // namespace

// Every call builds all nine texts afresh and the caller owns the result. The first value in each
// row is the key the lookup below matches, so it must be unique and stay the same when the title
// is reworded.
std::vector<BuiltinWillText> builtin_will_texts() {
    using C = WdTemplateCategory;
    using K = WdDocKind;
    // The matter types shared by most rows. The simple will, executor pack and asset summary list
    // their own because they also serve probate matters.
    const std::vector<std::string> planning{"estate_planning", "wills"};
    return {
        {"simple_will", "Simple will \xE2\x80\x94 single testator", C::simple_will, K::will,
         {"estate_planning", "probate", "wills"}, will_frame("SIMPLE WILL", simple_will_clauses())},
        {"mirror_will_a", "Mirror will \xE2\x80\x94 testator A", C::mirror_will_a, K::will, planning,
         will_frame("MIRROR WILL \xE2\x80\x94 TESTATOR A", mirror_will_clauses())},
        {"mirror_will_b", "Mirror will \xE2\x80\x94 testator B", C::mirror_will_b, K::will, planning,
         will_frame("MIRROR WILL \xE2\x80\x94 TESTATOR B", mirror_will_clauses())},
        {"codicil", "Codicil to existing will", C::codicil, K::codicil, planning, codicil_text()},
        {"letter_of_advice", "Letter of advice \xE2\x80\x94 estate planning", C::letter_of_advice, K::letter, planning,
         letter_frame("LETTER OF ADVICE \xE2\x80\x94 WILLS & ESTATE PLANNING", advice_text())},
        {"executor_pack", "Executor pack \xE2\x80\x94 guidance checklist", C::executor_pack, K::checklist,
         {"probate", "estate_planning"},
         checklist_frame("EXECUTOR PACK \xE2\x80\x94 GUIDANCE CHECKLIST", executor_checklist())},
        {"discretionary_trust_schedule", "Discretionary trust schedule", C::discretionary_trust_schedule,
         K::schedule, planning, schedule_frame("SCHEDULE \xE2\x80\x94 DISCRETIONARY TRUST PROVISIONS", discretionary_text())},
        {"life_interest_trust_schedule", "Life interest trust schedule", C::life_interest_trust_schedule, K::schedule,
         planning, schedule_frame("SCHEDULE \xE2\x80\x94 LIFE INTEREST TRUST", life_interest_text())},
        {"asset_summary", "Asset summary schedule", C::asset_summary, K::schedule,
         {"estate_planning", "wills", "probate"}, schedule_frame("ASSET SUMMARY", asset_text())},
    };
}

std::optional<BuiltinWillText> builtin_will_text_for_key(std::string_view key) {
    // The loop keeps the temporary vector alive while it runs, and the matching text is moved out
    // of it before it goes. The match is exact, case included: "codicil" is found, "Codicil" is
    // not.
    for (auto& t : builtin_will_texts())
        if (t.template_key == key) return std::move(t);
    return std::nullopt;
}

// Has the shape the seeding catalogue looks texts up by: a key in, a text or nothing out. An
// unknown key answers nothing and is not an error.
std::optional<db::BuiltinText> will_catalogue_text(std::string_view key) {
    auto t = builtin_will_text_for_key(key);
    if (!t) return std::nullopt;
    // The body goes with its placeholders as JSON and three named column values. For "codicil" the
    // matter types are estate_planning and wills. Category and kind are stored by enum name, so
    // renaming an enum value changes what is written. The key and title are not part of this
    // answer.
    return db::BuiltinText{t->body,
                           json::to_text(will_text_placeholders(t->body)),
                           {{"category", std::string(json::enum_name(t->category))},
                            {"doc_kind", std::string(json::enum_name(t->doc_kind))},
                            {"matter_types_json", json::to_text(t->matter_types)}}};
}

}  // namespace tb::wills
