/*
 * Gives register tests one prepared matter and short ways to act on it. SetUp writes the settings
 * and branding rows, then creates the matter and keeps its id, which the helpers use wherever they
 * are given an empty one. Records go from undertaking() through create() as commands, while
 * matter_version() reads the database row directly.
 */
#pragma once
// An installation with one matter, the register's commands called through
// the dispatcher with today held at 1 March 2026, and small builders.
#include <chrono>
#include <optional>
#include <string>

#include "modules/undertakings_register/engine/clock.hpp"
#include "services/deadline_sync.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

// A new undertaking of `matter` as the front end sends one (id "").
inline json new_undertaking_record(const std::string& matter, const std::string& title,
                                   const std::string& status = "active",
                                   std::optional<std::string> due = std::nullopt) {
    // Every key is present even when it has no value: without `due`, due_date is JSON null,
    // neither missing nor "". Both stamps carry a +01:00 offset, so 10:00 here is 09:00 in UTC.
    return json{{"id", ""},
                {"matter_id", matter},
                {"reference_code", nullptr},
                {"title", title},
                {"description", ""},
                {"category", "general"},
                {"direction", "given"},
                {"counterparty", nullptr},
                {"status", status},
                {"priority", "normal"},
                {"risk_level", "medium"},
                {"due_date", due ? json(*due) : json(nullptr)},
                {"reminder_date", nullptr},
                {"fulfilled_date", nullptr},
                {"breach_date", nullptr},
                {"template_key", nullptr},
                {"source_tool", "manual"},
                {"source_ref", nullptr},
                {"notes", nullptr},
                {"chase_required", false},
                {"sort_order", 0},
                {"created_at", "2026-03-01T10:00:00+01:00"},
                {"updated_at", "2026-03-01T10:00:00+01:00"}};
}

class UrFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        export_dir_ = (outside_.path() / "out").string();
        // json_set changes only the named paths and keeps the rest of the document. The flag goes
        // through json('true') because a plain 'true' would be stored as a string, not a boolean.
        exec("UPDATE settings SET data_json = json_set(data_json, '$.export.folder_path', '" + export_dir_ +
             "', '$.case_hub.auto_archive_exports', json('true'), '$.firm.firm_name', 'Kilbride & Co') WHERE id = "
             "'default'");
        exec("UPDATE branding SET letterhead_footer = 'Kilbride & Co, Main St'");
        matter_id_ = new_matter("Smith / Jones: Sale");
    }
    // Whatever synchroniser a test installs, the one before it comes back.
    void TearDown() override { tb::deadline_sync::set_synchroniser(saved_sync_); }

    std::string new_matter(const std::string& title, const std::string& reference = "KB-0001",
                           const std::string& profile = "profile-master") {
        json m = ok("create_matter", {{"input",
                                       {{"title", title},
                                        {"reference", reference},
                                        {"profile_id", profile},
                                        {"matter_type", "residential_purchase"}}}});
        // An answer without an id gives "" instead of throwing, so such a failure would show only
        // in later calls that use the id.
        return m.value("id", "");
    }

    // A new record as the front end sends one.
    json undertaking(const std::string& title, const std::string& status = "active",
                     std::optional<std::string> due = std::nullopt, const std::string& matter = "") {
        // An empty `matter` means the fixture's own, so a record with an empty matter_id has to
        // come from new_undertaking_record directly.
        return new_undertaking_record(matter.empty() ? matter_id_ : matter, title, status, due);
    }
    json create(const json& u) { return ok("ur_create_undertaking", {{"undertaking", u}}); }
    json detail(const std::string& id = "") { return ok("ur_get_detail", {{"matterId", id.empty() ? matter_id_ : id}}); }
    std::int64_t matter_version(const std::string& id = "") {
        // std::stoll throws when the text does not start with a number, which ends the test
        // instead of yielding a version of 0.
        return std::stoll(text("SELECT sync_version FROM matters WHERE id = '" + (id.empty() ? matter_id_ : id) + "'"));
    }

    // Read while the fixture is constructed, before SetUp or a test body can install another.
    tb::deadline_sync::Synchroniser saved_sync_ = tb::deadline_sync::current_synchroniser();
    // As a member it spans SetUp, the test and TearDown; against it, a due date of 2026-02-28 is
    // one day past.
    tb::undertakings::ScopedUrToday today_{std::chrono::year{2026} / 3 / 1};
    std::string export_dir_;
    std::string matter_id_;
};

}  // namespace tbtest
