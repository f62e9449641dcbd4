#pragma once
// The five Irish panel lenders and their packs of lender requisitions: a
// lender recognised from a free-text name, its pack merged into a checklist
// without losing the replies already given, and the packs of other panel
// lenders retired when the matter's lender changes.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/requisitions_on_title/records/answers.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

struct LenderBank {
    std::string_view id;
    std::string_view name;
    std::span<const std::string_view> aliases;
};

// In listing and matching order.
std::span<const LenderBank> lender_bank_catalogue();

// The bank a lender name denotes: trimmed and lower-cased, it equals a
// bank's id or display name, or holds one of its aliases as a whole word or
// words (so "Haibridge Credit" is not AIB). First match in catalogue order.
std::optional<std::string> resolve_lender_bank(std::string_view name);
std::optional<std::string> lender_display_name(std::string_view id);

// The bank's pack: the four items every lender asks for, then its own.
std::vector<RotChecklistItem> lender_pack(std::string_view id);
// The key prefix of a bank's items: "lender_" + id + "_".
std::string lender_key_prefix(std::string_view id);

// Merges the pack into the checklist: an item already there keeps the user's
// fields and takes the pack's text, section, risk and visibility; a new one is
// appended at the end.
void add_lender_requirements(RotMatterDetail& doc, std::string_view id);
// Names the bank as the mortgage lender (when it is a panel bank) and merges its pack.
void apply_lender_bank(RotMatterDetail& doc, std::string_view id);

// The load step: the pack of the bank `meta.mortgage_lender` names. A pack
// added for an earlier lender stays beside it, answers and all: the user
// decides what becomes of those items.
void apply_mortgage_lender(RotMatterDetail& doc);

std::vector<RotLenderBank> list_lender_banks();

}  // namespace tb::rot
