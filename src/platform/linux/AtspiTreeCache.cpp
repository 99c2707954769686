#include "platform/linux/AtspiTreeCache.hpp"

#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiReads.hpp"

#include <atspi/atspi.h>

namespace penwright::linux_platform {

void AtspiTreeCache::forget() {
    // Dropping the last reference to an object makes libatspi report it gone, to listeners that
    // may come back here: the map is emptied before its entries go.
    auto old = std::move(nodes_);
    nodes_.clear();
    old.clear();
}

AtspiTreeCache::Node& AtspiTreeCache::node(AtspiAccessible* object) {
    const auto now = std::chrono::steady_clock::now();
    if (nodes_.empty() || now - since_ > maxAge_ || nodes_.size() >= maxObjects) {
        forget();
        since_ = now;
    }
    const auto [at, added] = nodes_.try_emplace(object);
    if (added) {
        at->second.self = AtspiElement::retain(object);
    }
    return at->second;
}

std::optional<int> AtspiTreeCache::childCount(AtspiAccessible* parent) {
    Node& known = node(parent);
    if (!known.childCount) {
        known.childCount = atspi_reads::readChildCount(parent);
        if (known.childCount) {
            known.children.assign(static_cast<std::size_t>(*known.childCount), nullptr);
        }
    }
    return known.childCount;
}

Element AtspiTreeCache::child(AtspiAccessible* parent, int index) {
    const auto count = childCount(parent);
    const auto at = static_cast<std::size_t>(index);
    if (!count || index < 0 || index >= *count || node(parent).children.size() <= at) {
        // Not the tree as it was counted: asked as it is now.
        return AtspiElement::adopt(atspi_reads::child(parent, index));
    }
    if (Element known = node(parent).children[at]) {
        return known;
    }
    Element read = AtspiElement::adopt(atspi_reads::child(parent, index));
    const auto* element = AtspiElement::from(read);
    if (element == nullptr) {
        return nullptr;
    }
    // Each node() may start the cache over, which leaves an entry taken before it behind.
    node(element->object());
    Node& parentNode = node(parent);
    if (parentNode.childCount == count && parentNode.children.size() > at) {
        parentNode.children[at] = read;
        Node& placed = node(element->object());
        placed.parent = parentNode.self;
        placed.indexInParent = index;
    }
    return read;
}

Element AtspiTreeCache::parent(AtspiAccessible* object) {
    Node& known = node(object);
    if (known.parent) {
        return *known.parent;
    }
    GError* error = nullptr;
    Element read = AtspiElement::adopt(atspi_accessible_get_parent(object, &error));
    if (error != nullptr) {
        g_error_free(error);
        return read;
    }
    node(object).parent = read;
    return read;
}

std::optional<int> AtspiTreeCache::indexInParent(AtspiAccessible* object) {
    Node& known = node(object);
    if (known.indexInParent) {
        return known.indexInParent;
    }
    const auto read = atspi_reads::indexInParent(object);
    if (read) {
        node(object).indexInParent = read;
    }
    return read;
}

} // namespace penwright::linux_platform
