/*
 * Finds the focused object below a window by asking the application's Collection interface for
 * every FOCUSED object, then checks each match by climbing its parents instead of walking the
 * whole tree. searchFocused answers with the window itself when it is focused; otherwise it takes
 * the first match whose climb reaches the window. reachable applies the same limits as a
 * child-order walk: every ancestor must be SHOWING, must not have MANAGES_DESCENDANTS, and must
 * hold its child among the first maxChildren. searchFocused releases every match that focusedBelow
 * returns.
 */
#include "platform/linux/AtspiFocusSearch.hpp"

#include "platform/linux/AtspiCollectionMatches.hpp"
#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiReads.hpp"

#include <algorithm>
#include <atspi/atspi.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

// Deeper than any toolkit's tree; a longer climb is a loop.
constexpr int maxDepth = 200;

bool hasState(AtspiAccessible* object, AtspiStateType state) {
    const auto states = atspi_reads::states(object);
    return states && std::ranges::find(*states, static_cast<int>(state)) != states->end();
}

// Whether the walk from `window` gets down to `object`.
bool reachable(AtspiAccessible* window, AtspiAccessible* object, int maxChildren) {
    // The climb takes its own reference, so the caller's object is never released; each step drops
    // the child and keeps the parent.
    AtspiAccessible* at = static_cast<AtspiAccessible*>(g_object_ref(object));
    bool reached = false;
    for (int depth = 0; depth < maxDepth; ++depth) {
        const auto index = atspi_reads::indexInParent(at);
        GError* error = nullptr;
        AtspiAccessible* parent = atspi_accessible_get_parent(at, &error);
        g_object_unref(at);
        if (error != nullptr) {
            g_error_free(error);
        }
        // An unreadable index, or one past the cap, means a capped walk would never enter this
        // branch: with maxChildren 500, index 500 is rejected and 499 passes.
        if (parent == nullptr || !index || *index >= maxChildren) {
            if (parent != nullptr) {
                g_object_unref(parent);
            }
            return false;
        }
        at = parent;
        if (at == window) {
            reached = true;
            break;
        }
        // The window itself is compared first, so it may be hidden; only ancestors below it must
        // be SHOWING and must not create children on demand.
        if (!hasState(at, ATSPI_STATE_SHOWING) || hasState(at, ATSPI_STATE_MANAGES_DESCENDANTS)) {
            break;
        }
    }
    // Here `at` is either the window or a rejected ancestor, and both still hold the reference
    // taken by get_parent.
    g_object_unref(at);
    return reached;
}

// Every focused object below `window`, in tree order; absent when the request fails.
std::optional<std::vector<AtspiAccessible*>> focusedBelow(AtspiAccessible* window) {
    AtspiCollection* collection = atspi_accessible_get_collection_iface(window);
    if (collection == nullptr) {
        return std::nullopt;
    }
    AtspiMatchRule* rule = atspi_collection::stateRule(ATSPI_STATE_FOCUSED);
    auto found = atspi_collection::matches(collection, rule);
    g_object_unref(rule);
    g_object_unref(collection);
    return found;
}

} // namespace

std::optional<Element> searchFocused(AtspiAccessible* window, int maxChildren) {
    // Absent makes the caller walk the tree; a null element instead means the search ran and found
    // nothing reachable.
    if (window == nullptr || !atspi_reads::hasInterface(window, "Collection")) {
        return std::nullopt;
    }
    if (hasState(window, ATSPI_STATE_FOCUSED)) {
        return AtspiElement::retain(window);
    }
    auto matches = focusedBelow(window);
    if (!matches) {
        return std::nullopt;
    }
    Element found;
    for (AtspiAccessible* match : *matches) {
        // After a hit, the remaining matches are only released, so the first reachable match in
        // returned order wins.
        if (!found && match != window && reachable(window, match, maxChildren)) {
            found = AtspiElement::retain(match);
        }
        g_object_unref(match);
    }
    return found;
}

} // namespace penwright::linux_platform
