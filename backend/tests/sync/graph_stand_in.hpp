#pragma once
// A stand-in for the Microsoft identity platform and Microsoft Graph on
// 127.0.0.1: device codes, the token endpoint, the signed-in user's profile,
// and a drive kept in memory (uploads, paged folder listings, downloads). It
// records what it receives and notes every Graph call that came without the
// expected bearer token or an upload without the octet-stream type.
#include <httplib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace tbtest {

class GraphStandIn {
public:
    struct Seen {
        std::string method, target, body, authorization, content_type;
    };

    GraphStandIn() {
        svr_.Post("/common/oauth2/v2.0/devicecode", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            note(q);
            r.status = device_status;
            r.set_content(device_status == 200 ? device_answer.dump() : "service refused", "application/json");
        });
        svr_.Post("/common/oauth2/v2.0/token", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            note(q);
            nlohmann::json a = token_answers.empty() ? nlohmann::json{{"error", "authorization_pending"}}
                                                     : token_answers.front();
            if (token_answers.size() > 1) token_answers.pop_front();
            r.status = token_status;
            if (on_token) on_token();
            r.set_content(a.dump(), "application/json");
        });
        svr_.Get("/v1.0/me", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            if (!graph_call(q, r)) return;
            if (on_profile) on_profile();
            r.set_content(profile.dump(), "application/json");
        });
        svr_.Put(R"(/v1\.0/me/drive/root:/(.+):/content)", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            if (!graph_call(q, r)) return;
            if (q.get_header_value("Content-Type") != "application/octet-stream") faults.push_back("upload type");
            if (upload_status != 201) {
                r.status = upload_status;
                r.set_content("quota full", "text/plain");
                return;
            }
            drive[undoubled(q.matches[1])] = q.body;
            r.status = 201;
            r.set_content("{}", "application/json");
        });
        svr_.Get(R"(/v1\.0/me/drive/root:/(.+):/children)", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            if (!graph_call(q, r)) return;
            if (on_list) on_list();
            listing(undoubled(q.matches[1]), 0, r);
        });
        svr_.Get(R"(/v1\.0/me/drive/next/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            if (!graph_call(q, r)) return;
            auto [folder, from] = pages_.at(std::stoul(q.matches[1]));
            listing(folder, from, r);
        });
        svr_.Get(R"(/v1\.0/me/drive/items/(.+)/content)", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lk(m_);
            if (!graph_call(q, r)) return;
            if (download_status != 200) {
                r.status = download_status;
                r.set_content("throttled", "text/plain");
                return;
            }
            r.set_content(drive.at(ids_.at(q.matches[1])), "application/octet-stream");
        });
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~GraphStandIn() { stop(); }

    void stop() {
        svr_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<Seen> seen_at(const std::string& target_prefix) {
        std::lock_guard lk(m_);
        std::vector<Seen> out;
        for (const auto& s : seen)
            if (s.target.rfind(target_prefix, 0) == 0) out.push_back(s);
        return out;
    }

    // Set by the tests (under no lock: before the calls they shape).
    nlohmann::json device_answer = {{"device_code", "DEV-1"},        {"user_code", "ABCD-1234"},
                                    {"verification_uri", "https://microsoft.com/devicelogin"},
                                    {"expires_in", 900},             {"interval", 5},
                                    {"message", "Enter the code ABCD-1234"}};
    int device_status = 200;
    std::deque<nlohmann::json> token_answers;
    int token_status = 200;
    nlohmann::json profile = {{"mail", "ann@firm.ie"}, {"userPrincipalName", "ann@firm.onmicrosoft.com"}};
    std::string access_token = "access-token-4b8e2d9f61a7";  // what Graph accepts
    int graph_status = 200;             // anything else: every Graph call is answered with it
    std::string refusal = "stand-in refused";  // the body of such an answer
    int upload_status = 201;
    int download_status = 200;  // anything else: every download is refused with "throttled"
    std::function<void()> on_list;  // run while a listing is being answered
    std::function<void()> on_profile;  // run while the profile is being answered
    std::function<void()> on_token;  // run while the token endpoint is answering
    std::size_t page_size = 2;
    // Listing pages as arrays (the items, then the next page's address only
    // when there is one) instead of objects; bytes sent after each page; a
    // body sent as it stands for every listing, in place of the drive's.
    bool pages_as_arrays = false;
    std::string page_tail;
    std::string raw_listing;
    std::map<std::string, std::string> drive;  // item path -> bytes
    std::vector<Seen> seen;
    std::vector<std::string> faults;

private:
    void note(const httplib::Request& q) {
        seen.push_back({q.method, q.target, q.body, q.get_header_value("Authorization"), q.get_header_value("Content-Type")});
    }
    bool graph_call(const httplib::Request& q, httplib::Response& r) {
        note(q);
        if (q.get_header_value("Authorization") != "Bearer " + access_token) {
            faults.push_back("no bearer token on " + q.target);
            r.status = 401;
            return false;
        }
        if (graph_status != 200) {
            r.status = graph_status;
            r.set_content(refusal, "text/plain");
            return false;
        }
        return true;
    }
    static std::string undoubled(std::string s) {
        for (std::size_t at = s.find("''"); at != std::string::npos; at = s.find("''", at + 1)) s.erase(at, 1);
        return s;
    }
    // The folder's direct children, `page_size` a page, or 404 when nothing lies in it.
    void listing(const std::string& folder, std::size_t from, httplib::Response& r) {
        if (!raw_listing.empty()) {
            r.set_content(raw_listing, "application/json");
            return;
        }
        std::vector<nlohmann::json> items;
        std::set<std::string> folders;
        const std::string prefix = folder + "/";
        for (const auto& [path, bytes] : drive) {
            if (path.rfind(prefix, 0) != 0) continue;
            std::string rest = path.substr(prefix.size());
            auto slash = rest.find('/');
            if (slash != std::string::npos) {
                if (folders.insert(rest.substr(0, slash)).second)
                    items.push_back({{"id", "folder-" + rest.substr(0, slash)}, {"name", rest.substr(0, slash)},
                                     {"folder", nlohmann::json::object()}});
                continue;
            }
            const std::string id = "item-" + std::to_string(ids_.size() + 1);
            ids_[id] = path;
            items.push_back({{"id", id}, {"name", rest}, {"file", nlohmann::json::object()}, {"size", bytes.size()}});
        }
        if (items.empty()) {
            r.status = 404;
            r.set_content(R"({"error":{"code":"itemNotFound"}})", "application/json");
            return;
        }
        nlohmann::json page = {{"value", nlohmann::json::array()}};
        for (std::size_t i = from; i < items.size() && i < from + page_size; ++i) page["value"].push_back(items[i]);
        if (from + page_size < items.size()) {
            pages_.emplace_back(folder, from + page_size);
            page["@odata.nextLink"] = base() + "/v1.0/me/drive/next/" + std::to_string(pages_.size() - 1);
        }
        if (pages_as_arrays) {
            nlohmann::json as_array = nlohmann::json::array({page["value"]});
            if (page.contains("@odata.nextLink")) as_array.push_back(page["@odata.nextLink"]);
            page = std::move(as_array);
        }
        r.set_content(page.dump() + page_tail, "application/json");
    }

    std::mutex m_;
    httplib::Server svr_;
    std::thread thread_;
    int port_ = 0;
    std::map<std::string, std::string> ids_;  // item id -> path
    std::vector<std::pair<std::string, std::size_t>> pages_;
};

}  // namespace tbtest
