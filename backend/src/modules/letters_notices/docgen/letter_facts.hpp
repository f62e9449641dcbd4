#pragma once
// What a letter used of its matter, so that a letter of a batch is refused
// only when its own facts changed while it was made, not by any save of the
// matter (a page autosaving beside a batch saves it many times over).
#include <map>
#include <optional>
#include <set>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/letters_context.hpp"
#include "services/tool_templates/generation.hpp"

namespace tb::letters {

// The firm's settings and branding with the matter's merge fields.
using LetterMergeInputs = tool_templates::MergeInputs<letters_context::FieldValues>;
Result<LetterMergeInputs> letter_merge_inputs(db::Connection& c, const std::string& matter_id);

// The merge fields a letter's texts name (the text merged, the firm's Word
// letter or the house-style shell it fills, its placeholder map) with the
// values they had when it was made; none for a field the matter lacked (a
// field it gains later would then print). The fields of the firm's settings
// and branding, and the template itself, are checked whole by their stamp.
struct LetterFacts {
    std::map<std::string, std::optional<std::string>> used;
};
LetterFacts facts_of(const std::set<std::string>& named, const letters_context::FieldValues& fields);

// The matter's merge fields as they read now, read once for all the letters
// a batch stores while the matter and the firm read the same.
class FieldsNow {
public:
    Result<const letters_context::FieldValues*> read(db::Connection& c, const std::string& matter_id);

private:
    std::optional<std::string> stamp_;
    letters_context::FieldValues fields_;
};

// What changed of what the letter was made from, in words ("the client name
// it uses", "its template or the firm's settings"); none when nothing it used
// did. `made_from` is the stamp read when it was made
// (long_work::made_from_stamp). NotFound when the matter or the template is
// gone.
Result<std::optional<std::string>> letter_facts_changed(db::Connection& c, const std::string& matter_id,
                                                        const std::string& template_id, const std::string& made_from,
                                                        const LetterFacts& facts, FieldsNow& now);

}  // namespace tb::letters
