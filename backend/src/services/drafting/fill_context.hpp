#pragma once
// The merge fields of a drafted document's matter, for its documents: the
// firm, today, the matter and what the drafted document holds (persons,
// gifts, residue, wishes, trusts, assets), each as one text. Built afresh
// for every preview and generation. A matter that does not exist leaves its
// keys out; a read that fails, or a stored document that does not read, is
// the fill's error.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/firm_templates_fields.hpp"

namespace tb::drafting {

using firm_templates::FieldValues;

Result<FieldValues> draft_fill_context(db::Connection& c, const DraftTables& t, const std::string& matter_id,
                                       const settings::AppSettings& s, const settings::BrandingSettings& b);

// The will keys of a stored document alone (from "testator_name" on).
void add_payload_fields(FieldValues& v, const StoredPayload& p);

// "- <description> to <beneficiary>" per gift, one a line.
std::string format_gift_lines(const std::vector<SpecificGift>& gifts);
// Every primary beneficiary in order, "<name> (<share>)" where a share
// stands at its position, the bare name where none does; ", " between. An
// empty row (no name, no share) prints nothing, not a stray ", ".
std::string format_name_relationship_list(const ResiduaryClause& r);

}  // namespace tb::drafting
