#pragma once

#include "platform/Accessibility.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

namespace penwright::linux_platform {

// The shape of the trees read lately: each object's parent, its children and its place among
// them. Between two focus changes in one window the inspection walks the same siblings again;
// each of these reads is a round trip to the application, so they come from here while nothing
// has changed. Toolkits report a change of shape (children added or removed, a control shown
// or hidden: Qt 6 reports a control added to a shown window only as shown) before the focus
// change that may follow it, and any such report empties the cache (`forget`); so does age, for
// a process that stops running its loop and hears nothing, or a report a toolkit leaves out.
class AtspiTreeCache {
public:
    static constexpr std::chrono::milliseconds defaultMaxAge{3000};
    // Bounds the memory of a huge tree (a browser's page); the cache starts over past it.
    static constexpr std::size_t maxObjects = 4000;
    // The children of a longer list (a table's rows) are read each time.
    static constexpr int maxKeptChildren = 1000;

    // libatspi may hand events over in the middle of a read, so this only marks the cache: it
    // starts over at the next call, never under a read.
    void forget() { stale_ = true; }
    void setMaxAge(std::chrono::milliseconds age) { maxAge_ = age; }

    // Reads as atspi_reads does when not known; null / absent on failure, never remembered.
    std::optional<int> childCount(AtspiAccessible* parent);
    Element child(AtspiAccessible* parent, int index);
    Element parent(AtspiAccessible* object);
    std::optional<int> indexInParent(AtspiAccessible* object);

private:
    struct Node {
        Element self; // keeps the object, and so the key, alive
        std::optional<Element> parent;
        std::optional<int> indexInParent;
        std::optional<int> childCount;
        std::vector<Element> children; // null where not read yet
    };
    // Empties the cache when it was forgotten, is too old or too big; only at the start of a call.
    void refresh();
    Node& node(AtspiAccessible* object);
    std::optional<int> countOf(Node& known, AtspiAccessible* parent);

    std::unordered_map<AtspiAccessible*, Node> nodes_;
    std::chrono::steady_clock::time_point since_;
    std::chrono::milliseconds maxAge_ = defaultMaxAge;
    bool stale_ = false;
};

} // namespace penwright::linux_platform
