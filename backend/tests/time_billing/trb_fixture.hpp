/*
 * Puts the database into a known state through the same commands the page uses, then leaves each
 * test to add its own records. SetUp fills the id members, and the builders put those ids into
 * JSON records. A builder stores nothing: a test may change or add keys in what it returns, and
 * the record exists only once a save command has taken it.
 */
#pragma once
// An installation with two matters, one for each seeded profile (the
// master's residential purchase and the solicitor's sale), the master signed in, the
// tool's clock held at 2026-03-05 10:00 UTC, and builders of the records the
// time-billing commands take.
#include <chrono>
#include <string>

#include "modules/time_billing/engine/clock.hpp"
#include "services/session.hpp"
#include "support/command_fixture.hpp"

namespace tbtest {

// Adds the time of day to midnight of the given date, so hours past 23 carry into the next day:
// hour 25 on the 5th is 01:00 on the 6th.
inline tb::db::Timestamp utc(int y, unsigned mo, unsigned d, int h, int mi = 0, int s = 0) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

class TrbFixture : public CommandFixture {
protected:
    // Constructed before SetUp runs, so the records made there already see the held time. Tests
    // move it with set or advance.
    tb::billing::ScopedTrbClock clock_{utc(2026, 3, 5, 10)};

    void SetUp() override {
        CommandFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built installation.
        if (HasFatalFailure()) return;
        tb::session::sign_in_master(*state_, "profile-master");
        purchase_ = new_matter("Purchase of 4 Quay St", "profile-master", "residential_purchase");
        sale_ = new_matter("Sale of 9 Mill Lane", "profile-velmor", "residential_sale");
        // No staff are created here: the rows already exist and are found by their profile.
        master_staff_ = text("SELECT id FROM trb_staff_members WHERE profile_id = 'profile-master'");
        velmor_staff_ = text("SELECT id FROM trb_staff_members WHERE profile_id = 'profile-velmor'");
    }

    std::string new_matter(const std::string& title, const std::string& profile, const std::string& type) {
        json m = ok("create_matter", {{"input", {{"title", title}, {"profile_id", profile}, {"matter_type", type}}}});
        // An answer with no id gives an empty string.
        return m.value("id", "");
    }

    // A new entry as the page builds one: the fourteen required keys.
    json entry(const std::string& id, const std::string& matter, const std::string& staff, int minutes = 6,
               std::int64_t rate = 25000, std::int64_t amount = 2500) const {
        // The amount is taken as given, never worked out from minutes and rate. The defaults agree
        // (6 minutes at 25000 an hour is 2500), but a test may pass figures that do not.
        return {{"id", id},
                {"matter_id", matter},
                {"staff_id", staff},
                {"entry_date", "2026-03-05"},
                {"duration_minutes", minutes},
                {"description", ""},
                {"category", "general"},
                {"billable", true},
                {"billed", false},
                {"hourly_rate_cents", rate},
                {"amount_cents", amount},
                {"source", "manual"},
                {"created_at", "2026-03-05T09:00:00.000Z"},
                {"updated_at", "2026-03-05T09:00:00.000Z"}};
    }
    json save_entry(const json& e) { return ok("trb_save_time_entry", {{"entry", e}, {"actorProfileId", nullptr}}); }
    std::string save_entry_fails(const json& e) {
        return fail("trb_save_time_entry", {{"entry", e}, {"actorProfileId", nullptr}});
    }

    // Linked to no profile, unlike the two staff members SetUp looks up.
    json staff(const std::string& id, const std::string& name, std::int64_t rate = 25000) const {
        return {{"id", id},           {"display_name", name}, {"role", "solicitor"},
                {"profile_id", nullptr}, {"default_hourly_rate_cents", rate}, {"is_active", true},
                {"sort_order", 0},    {"created_at", "2020-01-01T00:00:00Z"}, {"updated_at", "2020-01-01T00:00:00Z"}};
    }

    // The staff id, matter type and rate are json so that a caller can pass null for them.
    json rule(const std::string& id, json staff_id, json matter_type, json hourly, int sort = 0) const {
        return {{"id", id},
                {"label", "Rule " + id},
                {"staff_id", staff_id},
                {"matter_type", matter_type},
                {"rate_type", "hourly"},
                {"hourly_rate_cents", hourly},
                {"is_active", true},
                {"sort_order", sort},
                {"created_at", "2020-01-01T00:00:00Z"},
                {"updated_at", "2020-01-01T00:00:00Z"}};
    }

    // Carries no vat_rate_override; a test wanting one adds the key before saving.
    json billing(const std::string& matter) const {
        return {{"matter_id", matter},    {"billing_model", "hourly"}, {"arrangement_json", "{}"},
                {"narrative_mode", "detailed"}, {"data_json", "{}"},   {"created_at", "2020-01-01T00:00:00Z"},
                {"updated_at", "2020-01-01T00:00:00Z"}};
    }

    json disbursement(const std::string& id, const std::string& matter, const std::string& date = "2026-03-01") const {
        return {{"id", id},
                {"matter_id", matter},
                {"description", "Land Registry search"},
                {"amount_cents", 4000},
                {"vat_applicable", false},
                {"disbursement_date", date},
                {"billed", false},
                {"created_at", "2020-01-01T00:00:00Z"},
                {"updated_at", "2020-01-01T00:00:00Z"}};
    }

    // Empty until SetUp has filled them.
    std::string purchase_, sale_, master_staff_, velmor_staff_;
};

}  // namespace tbtest
