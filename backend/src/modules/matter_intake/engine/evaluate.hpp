#pragma once
// The intake's risk evaluation and the rules it is built from. All pure: the
// same document always gives the same answer, and nothing here fails.
#include <string>
#include <vector>

#include "records/matter/matter.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

// The conflicts step's outcome from its four answers; "clear" only once the
// wizard's conflicts step has been left ("conflicts" in completed_steps).
ConflictStatus derive_conflict_status(const ConflictsBlock& c, const std::vector<std::string>& completed_steps);

std::vector<std::string> collect_missing_required_fields(const IntakeDetail& d);
std::vector<std::string> collect_aml_blockers(const IntakeDetail& d);
std::vector<std::string> collect_conflict_blockers(const IntakeDetail& d);

IntakeEvaluation intake_evaluate(const IntakeDetail& d);

// The new matter's case profile from the intake and its evaluation.
matter::CaseProfile case_profile_from_intake(const IntakeDetail& d, const IntakeEvaluation& e);

// The new matter's client name: the first client's name as typed, or "New
// Matter" when the intake names no client.
std::string intake_client_name(const IntakeDetail& d);

// The new matter's title: the description exactly as typed (spaces and line
// breaks kept, up to a title's 1,000 characters) when it holds anything but
// white space, else the template's label and the client name, so a matter is
// never opened untitled.
std::string intake_matter_title(const IntakeDetail& d, const IntakeTemplate& tmpl);

}  // namespace tb::intake
