/*
 * Memoises the child count, children, parent and index in parent of AT-SPI objects in a map keyed
 * by object pointer; each node holds a reference to its object, so the key cannot be freed and
 * reused. Every public read first calls refresh, which may empty the map, then finds or creates
 * the node and fills only the missing field with one read. Children are kept in a vector of empty
 * slots sized by the count and filled as they are read.
 */
#include "platform/linux/AtspiTreeCache.hpp"

#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiReads.hpp"

#include <atspi/atspi.h>

namespace penwright::linux_platform {

void AtspiTreeCache::refresh() {
    const auto now = std::chrono::steady_clock::now();
    // With the default 3000 ms, a cache filled at t=0 still answers at t=3000 ms and is emptied by
    // the first call after that. An empty map restarts the clock, and reaching 4000 objects
    // empties it at the next call.
    if (!nodes_.empty() && !stale_ && now - since_ <= maxAge_ && nodes_.size() < maxObjects) {
        return;
    }
    stale_ = false;
    since_ = now;
    // Dropping the last reference to an object makes libatspi report it gone, to listeners that
    // may call forget(): the map is emptied before its entries go.
    auto old = std::move(nodes_);
    // A moved-from map is valid but its contents are unspecified; clearing it makes the map empty
    // before old releases its entries.
    nodes_.clear();
    old.clear();
}

AtspiTreeCache::Node& AtspiTreeCache::node(AtspiAccessible* object) {
    // try_emplace builds a node only when the key is absent, so each object is retained only once
    // while it is cached.
    const auto [at, added] = nodes_.try_emplace(object);
    if (added) {
        at->second.self = AtspiElement::retain(object);
    }
    return at->second;
}

std::optional<int> AtspiTreeCache::countOf(Node& known, AtspiAccessible* parent) {
    if (!known.childCount) {
        known.childCount = atspi_reads::readChildCount(parent);
        // A failed read leaves the count unset, so the next call reads it again; a count above
        // 1000 leaves the vector empty, so child() reads those children directly every time.
        if (known.childCount && *known.childCount <= maxKeptChildren) {
            known.children.assign(static_cast<std::size_t>(*known.childCount), nullptr);
        }
    }
    return known.childCount;
}

std::optional<int> AtspiTreeCache::childCount(AtspiAccessible* parent) {
    refresh();
    return countOf(node(parent), parent);
}

Element AtspiTreeCache::child(AtspiAccessible* parent, int index) {
    refresh();
    Node& parentNode = node(parent);
    const auto count = countOf(parentNode, parent);
    // A failed count, an index out of range, or a list too long to keep all fall through to an
    // uncached read.
    if (!count || index < 0 || index >= *count ||
        static_cast<std::size_t>(index) >= parentNode.children.size()) {
        // Not the tree as it was counted: asked as it is now.
        return AtspiElement::adopt(atspi_reads::child(parent, index));
    }
    Element& known = parentNode.children[static_cast<std::size_t>(index)];
    if (!known) {
        known = AtspiElement::adopt(atspi_reads::child(parent, index));
        // Recording the parent and index on the child's node saves a read in later parent() and
        // indexInParent() calls. Inserting into an unordered_map never invalidates references to
        // its elements, so parentNode and known stay usable after node() adds an entry.
        if (const auto* element = AtspiElement::from(known)) {
            Node& placed = node(element->object());
            placed.parent = parentNode.self;
            placed.indexInParent = index;
        }
    }
    return known;
}

Element AtspiTreeCache::parent(AtspiAccessible* object) {
    refresh();
    Node& known = node(object);
    if (!known.parent) {
        GError* error = nullptr;
        Element read = AtspiElement::adopt(atspi_accessible_get_parent(object, &error));
        // After an error the result is returned but not stored, so the next call asks again.
        if (error != nullptr) {
            g_error_free(error);
            return read;
        }
        known.parent = std::move(read);
    }
    return *known.parent;
}

std::optional<int> AtspiTreeCache::indexInParent(AtspiAccessible* object) {
    refresh();
    Node& known = node(object);
    if (!known.indexInParent) {
        // An absent result stays unset and is read again on the next call.
        known.indexInParent = atspi_reads::indexInParent(object);
    }
    return known.indexInParent;
}

} // namespace penwright::linux_platform
