#pragma once

#include "platform/Pasteboard.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::test_support {

// A pasteboard that hands every call it must answer to `inner` (the optional ones keep their
// defaults): tests derive from it and change only the calls their fault is about.
class ForwardingPasteboard : public PasteboardProviding {
public:
    explicit ForwardingPasteboard(PasteboardProviding& inner) : inner_(inner) {}

    std::int64_t changeCount() override { return inner_.changeCount(); }
    std::vector<PasteboardItem> items() override { return inner_.items(); }
    std::vector<std::string> types() override { return inner_.types(); }
    std::optional<std::string> string() override { return inner_.string(); }
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) override {
        return inner_.data(type);
    }
    void clear() override { inner_.clear(); }
    bool setString(std::string_view text) override { return inner_.setString(text); }
    bool writeItems(const std::vector<PasteboardItem>& items) override {
        return inner_.writeItems(items);
    }
    std::optional<std::vector<ProcessId>> contentFetchers() override {
        return inner_.contentFetchers();
    }

protected:
    PasteboardProviding& inner_;
};

} // namespace penwright::test_support
