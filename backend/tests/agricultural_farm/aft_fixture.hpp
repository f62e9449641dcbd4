/*
 * Gives each farm test a matter of its own and the calls that work on it: SetUp creates the matter
 * by command and keeps its id, and detail asks for its record. The static builders return plain
 * JSON and send nothing; a test passes that JSON to save_defect or save_resolution, which send it
 * through ok. A resolution takes its two ids from a defect, so the defect has to be built first.
 */
#pragma once
// An installation with one matter, the farm commands called through the
// dispatcher, and builders of the records they take.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

class AftFixture : public CommandFixture {
protected:
    // The base is set up first, since new_matter already sends a command and needs what the base
    // prepares.
    void SetUp() override {
        CommandFixture::SetUp();
        matter_id_ = new_matter("Sale of lands at Kilbride");
    }

    // Returns an empty string when the answer carries no id. A second matter shares the default
    // reference unless the test passes another.
    std::string new_matter(const std::string& title, const std::string& reference = "KB-0001") {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", reference},
                                        {"profile_id", "profile-master"},
                                        {"matter_type", "residential_purchase"}}}});
        return m.value("id", "");
    }

    json detail(const std::string& id = "") { return ok("aft_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }

    // Optional members are written out as null and links as an empty object, because a defect
    // without links is refused on reading.
    static json defect(const std::string& matter_id, const std::string& key, const std::string& status = "open",
                       const std::string& risk = "high", const std::string& id = "") {
        return {{"id", id},
                {"matter_id", matter_id},
                {"defect_key", key},
                {"title", "Defect " + key},
                {"description", "About " + key},
                {"risk_level", risk},
                {"status", status},
                {"source", "manual"},
                {"investigation_item_key", nullptr},
                {"sdd_finding_id", nullptr},
                {"rot_item_key", nullptr},
                {"links", json::object()},
                {"notes", nullptr},
                {"sort_order", 0},
                {"created_at", "2026-01-01T10:00:00Z"},
                {"updated_at", "2026-01-01T10:00:00Z"}};
    }
    json save_defect(const json& d) { return ok("aft_save_defect", {{"defect", d}}); }

    // The defect must hold both id and matter_id: a missing key read from a const JSON object is
    // undefined behaviour, not a null.
    static json resolution(const json& defect, const std::string& type, const std::string& title,
                           const std::string& body) {
        return {{"id", ""},
                {"defect_id", defect["id"]},
                {"matter_id", defect["matter_id"]},
                {"resolution_type", type},
                {"title", title},
                {"body_text", body},
                {"library_entry_id", nullptr},
                {"status", "draft"},
                {"pushed_to_tool", nullptr},
                {"pushed_ref", nullptr},
                {"created_at", "2026-01-01T10:00:00Z"},
                {"updated_at", "2026-01-01T10:00:00Z"}};
    }
    json save_resolution(const json& r) { return ok("aft_save_resolution", {{"resolution", r}}); }

    std::string matter_id_;
};

}  // namespace tbtest
