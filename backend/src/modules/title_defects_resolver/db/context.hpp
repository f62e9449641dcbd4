#pragma once
// What the tool takes in from the matter and its other tools: the detection
// run over the searches tool's findings, the demonstration sample and the
// merge fields (the context entries are the register's).
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/engine/render.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"

namespace tb::title {

Result<DetectionResult> run_tdr_detection(db::Connection& c, const std::string& matter_id);
Result<TdrMatterDetail> build_tdr_sample_data(db::Connection& c, const std::string& matter_id);

// Every merge field's value for the matter: the firm, the branding footer,
// today, the investigation status, the matter, the property address (the
// matter's own, else the searches', the requisitions' or the contract's
// document), the defect fields and the resolution text. Never fails: a read
// that fails only leaves its fields out.
RenderContext tdr_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const TdrMatterDetail& detail,
                                 const std::string& resolution_text);

}  // namespace tb::title
