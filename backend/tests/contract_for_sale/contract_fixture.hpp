#pragma once
// An installation in a temporary folder with the contract commands called
// through the dispatcher, a matter to work on, and a contract that passes
// every check.
#include <string>

#include "support/command_fixture.hpp"

namespace tbtest {

class ContractFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        exec("UPDATE settings SET data_json = json_set(data_json, '$.firm.firm_name', 'Kilbride & Co', "
             "'$.firm.address_line1', '3 Quay Street', '$.firm.address_line2', '  ', '$.firm.city', 'Galway', "
             "'$.firm.county', '', '$.firm.eircode', 'H91 X2Y3', '$.firm.phone', '091 555 010', "
             "'$.firm.email', 'office@kilbride.ie') WHERE id = 'default'");
    }

    std::string new_matter(const std::string& title = "New purchase", const json& extra = json::object()) {
        json input = {{"title", title}, {"profile_id", "profile-master"}, {"matter_type", "residential_purchase"},
                      {"tool_ids", {"contract-for-sale"}}};
        input.update(extra);
        return ok("create_matter", {{"input", input}})["id"];
    }

    json get(const std::string& matter) { return ok("cfs_get_matter", {{"matterId", matter}}); }

    json save(const std::string& matter, const json& data, const json& reference = nullptr,
              const json& status = nullptr) {
        return ok("cfs_save_matter",
                  {{"matterId", matter}, {"data", data}, {"referenceNumber", reference}, {"status", status}});
    }

    // A contract with every required field filled in.
    json complete(const std::string& matter) {
        json d = get(matter)["data"];
        d["sellers"][0]["fullName"] = "Aoife Brennan";
        d["sellers"][0]["address"] = "1 Main Street, Galway";
        d["buyers"][0]["fullName"] = "Cian Walsh";
        d["buyers"][0]["address"] = "2 Shop Street, Galway";
        d["property"]["address"] = "12 Main St., Dublin 4";
        d["property"]["folios"][0]["folioNumber"] = "DN12345F";
        d["property"]["description"] = "Detached house";
        d["transaction"]["purchasePrice"] = 350000;
        d["transaction"]["deposit"]["amount"] = 35000;
        d["transaction"]["balanceDue"] = 315000;
        d["transaction"]["proposedCompletionDate"] = "2026-03-10";
        // The firm stands on its own side; the other side's firm is typed.
        for (const char* side : {"vendor", "purchaser"})
            if (d["solicitors"][side]["firmName"] == "") d["solicitors"][side]["firmName"] = "Harbour Solicitors";
        return d;
    }
};

}  // namespace tbtest
