// The starting values and the conversions between the stored document and
// the workspace the commands answer (kept apart from the descriptions).
#include <chrono>

#include "modules/court_bundle/records/bundle.hpp"
#include "modules/court_bundle/tool_id.hpp"

namespace tb::court_bundle {

// Builds fresh bundle metadata and settings, and maps a matter's data both ways between the stored
// struct and the workspace struct. The stored form leaves out the matter id and the two
// timestamps, so whoever calls detail_form has to supply them again.
json::UtcDateTime bundle_now() {
    return json::UtcDateTime::from_sys(
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

BundleMeta initial_bundle_meta() {
    BundleMeta m;
    m.catalog_version = kCatalogVersion;
    return m;
}

BundleSettings default_bundle_settings() {
    BundleSettings s;
    s.index_template =
        "COURT BUNDLE INDEX\n\nMatter: {{matter_reference}}\nCourt: {{court_name}}\nHearing: {{hearing_date}}\n\n"
        "{{index_table}}";
    s.cover_template =
        "COURT BUNDLE\n\n{{matter_title}}\nReference: {{matter_reference}}\n\nPrepared by {{firm_name}}\n{{date}}";
    s.disclaimer_text =
        "This bundle is prepared for court filing purposes. Verify all pagination and exhibit references before "
        "submission.";
    // Stamped when the defaults are built, so two calls give settings that differ in this field.
    s.updated_at = bundle_now();
    return s;
}

StoredMatterData stored_form(const BundleWorkspaceDetail& d) {
    // The values are matched by position, so their order here must follow StoredMatterData. The
    // source is const, so its contents are copied, not moved.
    return StoredMatterData{d.schema_version, d.active_bundle_id, d.bundles, d.meta, d.compliance, d.index_rows};
}

// Takes the stored data by value: the moves below empty only this parameter, and a caller that
// passes a named object keeps its own.
BundleWorkspaceDetail detail_form(StoredMatterData s, const std::string& matter_id, json::UtcDateTime created,
                                  json::UtcDateTime updated) {
    BundleWorkspaceDetail d;
    d.schema_version = s.schema_version;
    d.matter_id = matter_id;
    d.active_bundle_id = std::move(s.active_bundle_id);
    d.bundles = std::move(s.bundles);
    d.meta = std::move(s.meta);
    d.compliance = std::move(s.compliance);
    d.index_rows = std::move(s.index_rows);
    d.created_at = created;
    d.updated_at = updated;
    return d;
}

}  // namespace tb::court_bundle
