/*
 * Puts the elements a search returned into the order a breadth-first walk from a root would meet
 * them. Places finds each element's path by climbing parents towards the root and recording the
 * element's index in each parent. It caches every ancestor's path by token, so the ancestors that
 * a form's fields share are read only once per call. breadthFirstOrder drops null handles and
 * repeats, and gives up on the whole answer as soon as one place cannot be read. It skips elements
 * lying beyond the child bound, then sorts the rest by depth and path.
 */
#include "fields/BreadthFirstOrder.hpp"

#include "fields/AXReads.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace penwright {
namespace {

using Path = std::vector<std::size_t>; // child indexes from the root down

// Reads each place once: the ancestors of a form's fields are mostly the same few elements.
class Places {
public:
    Places(AccessibilityProviding& accessibility, const Element& root, std::size_t maxDepth)
        : accessibility_(accessibility), rootToken_(accessibility.token(root)),
          maxDepth_(maxDepth) {}

    // Example: with root R, an element E at index 0 of P, and P at index 2 of R, the climb records
    // (E,0) and (P,2). Going back down, it caches [2] for P and [2,0] for E, and returns [2,0].
    std::optional<Path> of(const Element& element) {
        // Up to the root or to an element placed before, then the indexes down again.
        std::vector<std::pair<std::int64_t, std::size_t>> climbed;
        Element at = element;
        Path base;
        while (true) {
            const std::int64_t token = accessibility_.token(at);
            if (token == rootToken_) {
                break;
            }
            if (const auto known = paths_.find(token); known != paths_.end()) {
                base = known->second;
                break;
            }
            // Stops once maxDepth levels have been climbed, which also ends a parent chain that
            // never reaches the root or that loops.
            if (climbed.size() == maxDepth_) {
                return std::nullopt;
            }
            const auto index = accessibility_.indexInParent(at);
            auto parent = ax_reads::element(accessibility_, at, AXAttribute::parent);
            if (!index || !parent) {
                return std::nullopt;
            }
            climbed.emplace_back(token, *index);
            at = std::move(*parent);
        }
        // A cached base counts towards the depth too: a base of [1,4] plus two climbed levels
        // gives depth 4.
        if (base.size() + climbed.size() > maxDepth_) {
            return std::nullopt;
        }
        Path path = std::move(base);
        for (auto it = climbed.rbegin(); it != climbed.rend(); ++it) {
            path.push_back(it->second);
            paths_.emplace(it->first, path);
        }
        return path;
    }

private:
    AccessibilityProviding& accessibility_;
    std::int64_t rootToken_;
    std::size_t maxDepth_;
    std::map<std::int64_t, Path> paths_;
};

} // namespace

std::optional<std::vector<Element>> breadthFirstOrder(AccessibilityProviding& accessibility,
                                                      const Element& root,
                                                      const std::vector<Element>& found,
                                                      std::size_t maxChildren,
                                                      std::size_t maxDepth) {
    Places places(accessibility, root, maxDepth);
    std::vector<std::pair<Path, Element>> placed;
    std::set<std::int64_t> seen;
    for (const Element& element : found) {
        // Repeats are told apart by token rather than by handle, since one control can be handed
        // out under different handles.
        if (!element || !seen.insert(accessibility.token(element)).second) {
            continue;
        }
        auto path = places.of(element);
        if (!path) {
            return std::nullopt;
        }
        const bool reached =
            std::ranges::all_of(*path, [&](std::size_t index) { return index < maxChildren; });
        // An empty path means the root itself, which is never listed.
        if (!path->empty() && reached) {
            placed.emplace_back(std::move(*path), element);
        }
    }
    // Breadth first: shallower first; at one depth, in the order of the indexes from the root.
    std::ranges::sort(placed, [](const auto& a, const auto& b) {
        if (a.first.size() != b.first.size()) {
            return a.first.size() < b.first.size();
        }
        // Vector comparison is lexicographic, so at equal depth [0,5] sorts before [1,0], just as
        // the walk visits child 0's subtree first.
        return a.first < b.first;
    });
    std::vector<Element> ordered;
    ordered.reserve(placed.size());
    for (auto& [path, element] : placed) {
        ordered.push_back(std::move(element));
    }
    return ordered;
}

} // namespace penwright
