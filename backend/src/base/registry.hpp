#pragma once
// A keyed list that tool modules fill at program start (from static objects)
// and the core reads afterwards: one lock, a later entry under a key replaces
// the earlier one, and readers get copies, in an order that is explicit data
// (an order number the entries carry), never the order modules linked in.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

template <class T>
class RegistryOf {
public:
    void put(std::string key, T item) {
        std::lock_guard lock(m_);
        items_.insert_or_assign(std::move(key), std::move(item));
    }

    std::optional<T> find(std::string_view key) const {
        std::lock_guard lock(m_);
        auto it = items_.find(key);
        if (it == items_.end()) return std::nullopt;
        return it->second;
    }

    // Every entry by key.
    std::vector<T> all() const {
        std::lock_guard lock(m_);
        std::vector<T> out;
        out.reserve(items_.size());
        for (const auto& [key, item] : items_) out.push_back(item);
        return out;
    }

    // Every key, in order.
    std::vector<std::string> keys() const {
        std::lock_guard lock(m_);
        std::vector<std::string> out;
        out.reserve(items_.size());
        for (const auto& [key, item] : items_) out.push_back(key);
        return out;
    }

    // Every entry by ascending `order_of(entry)`; equal orders by key.
    template <class OrderOf>
    std::vector<T> ordered(OrderOf order_of) const {
        std::vector<T> out = all();
        std::stable_sort(out.begin(), out.end(),
                         [&](const T& a, const T& b) { return order_of(a) < order_of(b); });
        return out;
    }

private:
    mutable std::mutex m_;
    std::map<std::string, T, std::less<>> items_;
};

}  // namespace tb
