#pragma once
// The demonstration pack: the definition of one demonstration matter as the
// pack's data file gives it, and the answers of the three pack commands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::showcase {

// One demonstration matter: created with these values when missing, brought
// back to them when present.
struct DemoMatterSpec {
    std::string reference;
    std::string title;
    std::string client_name;
    std::string primary_tool_id;
    matter::MatterType matter_type = matter::MatterType::other;
    matter::MatterStage stage = matter::MatterStage::instruction;
    std::vector<std::string> attached_tool_ids;
    matter::CaseProfile case_profile;
    matter::KeyDates key_dates;
    bool operator==(const DemoMatterSpec&) const = default;
};
TB_JSON_RECORD(DemoMatterSpec)

// One of the demonstration firm's own templates: its Word file, in letter
// style (the letterhead, the lines, the close and signature) or document
// style (the letterhead, the lines, "Prepared by ..."), put in place of the
// template tool's template of this key.
struct DemoFirmTemplate {
    std::string tool_id;
    std::string template_key;
    std::string title;
    bool letterhead = false;  // document style
    std::vector<std::string> lines;
    // Listed in the firm template library alone, for a key its tool keeps no
    // template of.
    bool library_only = false;
    bool operator==(const DemoFirmTemplate&) const = default;
};
TB_JSON_RECORD(DemoFirmTemplate)

// One document the pack generates for a demonstration matter from a firm
// template.
struct DemoDocumentSpec {
    std::string reference;
    std::string tool_id;
    std::string template_key;
    bool operator==(const DemoDocumentSpec&) const = default;
};
TB_JSON_RECORD(DemoDocumentSpec)

// A template tool's own sample template, kept as the demonstration firm's
// template of this key (the contract tool's sample contract).
struct DemoToolSample {
    std::string tool_id;
    std::string template_key;
    bool operator==(const DemoToolSample&) const = default;
};
TB_JSON_RECORD(DemoToolSample)

// A text template of a tool given the demonstration firm's own body, one
// line per entry (joined by line feeds).
struct DemoTemplateBody {
    std::string tool_id;
    std::string template_key;
    std::vector<std::string> lines;
    bool operator==(const DemoTemplateBody&) const = default;
};
TB_JSON_RECORD(DemoTemplateBody)

// The pack's data file.
struct DemoPack {
    std::vector<DemoMatterSpec> matters;
    std::vector<DemoFirmTemplate> firm_templates;  // in installation order
    std::vector<DemoToolSample> tool_samples;      // after the firm templates
    std::vector<DemoTemplateBody> template_bodies;  // after the samples
    std::vector<DemoDocumentSpec> documents;        // in generation order
    bool operator==(const DemoPack&) const = default;
};
TB_JSON_RECORD(DemoPack)

// One demonstration matter's line in the load report and in the status.
struct DemoMatterReport {
    std::string reference;
    std::string title;
    std::string matter_id;
    std::vector<std::string> tools_attached;
    std::vector<std::string> samples_loaded;  // tools whose sample data this load wrote
    std::vector<std::string> sample_errors;   // "<tool id>: <error text>"
    bool operator==(const DemoMatterReport&) const = default;
};
TB_JSON_RECORD(DemoMatterReport)

// The real firm a data folder holds, which a demonstration load would write
// among: the firm named in the settings (none when no firm is named, or only
// the set-up's stand-in or the demonstration firm), and the live matters
// the pack did not make.
struct RealFirmInFolder {
    std::optional<std::string> firm_name;
    std::uint64_t matter_count = 0;
    bool operator==(const RealFirmInFolder&) const = default;
};
TB_JSON_RECORD(RealFirmInFolder)

struct ShowcaseStatus {
    std::uint64_t demo_matter_count = 0;
    std::uint64_t firm_documents_archived = 0;
    std::optional<std::string> demo_primary_matter_id;
    std::vector<DemoMatterReport> matters;  // most recently updated first
    // None when the folder holds no real firm: loading asks nothing then.
    std::optional<RealFirmInFolder> real_firm;
    bool operator==(const ShowcaseStatus&) const = default;
};
TB_JSON_RECORD(ShowcaseStatus)

struct ShowcaseLoadReport {
    std::uint64_t matters_created = 0;
    std::uint64_t matters_updated = 0;
    std::uint64_t samples_loaded = 0;
    std::uint64_t firm_templates_installed = 0;
    std::uint64_t demo_documents_generated = 0;
    std::vector<std::string> errors;  // what failed without stopping the load, in the order met
    std::vector<DemoMatterReport> matters;
    bool operator==(const ShowcaseLoadReport&) const = default;
};
TB_JSON_RECORD(ShowcaseLoadReport)

}  // namespace tb::showcase
