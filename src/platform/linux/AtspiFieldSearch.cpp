/*
 * Finds fill candidates below a root with two Collection GetMatches requests: one for the roles
 * the core asked for plus the checkable roles, one for every EDITABLE object. Results arrive as
 * adopted elements, role matches first; an object matching both rules is listed twice, and failure
 * of either request discards everything.
 */
#include "platform/linux/AtspiFieldSearch.hpp"

#include "platform/linux/AtspiCollectionMatches.hpp"
#include "platform/linux/AtspiElement.hpp"
#include "platform/linux/AtspiReads.hpp"
#include "platform/linux/AtspiRoles.hpp"

#include <algorithm>
#include <atspi/atspi.h>
#include <string>

namespace penwright::linux_platform {
namespace {

// The AT-SPI roles the core names one of `roles`, single- or multi-line, and the checkable ones.
GArray* candidateRoles(std::span<const std::string_view> roles) {
    GArray* wanted = g_array_new(FALSE, FALSE, sizeof(gint));
    // Each libatspi role number is turned into its name and tried as both single- and multi-line,
    // since axRoleName takes that flag; the role is kept if either name is in `roles`.
    for (gint role = 0; role < ATSPI_ROLE_LAST_DEFINED; ++role) {
        gchar* name = atspi_role_get_name(static_cast<AtspiRole>(role));
        if (name == nullptr) {
            continue;
        }
        const std::string atspiName(name);
        g_free(name);
        const auto named = [&](bool multiLine) {
            return std::ranges::find(roles, axRoleName(atspiName, multiLine)) != roles.end();
        };
        if (named(false) || named(true) || isCheckableRole(atspiName)) {
            g_array_append_val(wanted, role);
        }
    }
    return wanted;
}

// One GetMatches request; appends what it found. False when it failed.
bool appendMatches(AtspiCollection* collection, AtspiMatchRule* rule, std::vector<Element>& out) {
    const auto found = atspi_collection::matches(collection, rule);
    if (!found) {
        return false;
    }
    for (AtspiAccessible* match : *found) {
        if (Element element = AtspiElement::adopt(match)) {
            out.push_back(std::move(element));
        }
    }
    return true;
}

} // namespace

std::optional<std::vector<Element>> searchFieldCandidates(AtspiAccessible* root,
                                                          std::span<const std::string_view> roles) {
    // Without the Collection interface there is no search, so the result is absent rather than
    // empty.
    if (root == nullptr || !atspi_reads::hasInterface(root, "Collection")) {
        return std::nullopt;
    }
    AtspiCollection* collection = atspi_accessible_get_collection_iface(root);
    if (collection == nullptr) {
        return std::nullopt;
    }
    GArray* wantedRoles = candidateRoles(roles);
    // MATCH_ANY over the role array matches an object holding any one of the listed roles.
    AtspiMatchRule* byRole = atspi_match_rule_new(
        nullptr, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, wantedRoles,
        ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_ALL, FALSE);
    g_array_free(wantedRoles, TRUE);

    AtspiMatchRule* byState = atspi_collection::stateRule(ATSPI_STATE_EDITABLE);

    std::vector<Element> found;
    const bool complete =
        appendMatches(collection, byRole, found) && appendMatches(collection, byState, found);
    g_object_unref(byRole);
    g_object_unref(byState);
    g_object_unref(collection);
    if (!complete) {
        return std::nullopt;
    }
    return found;
}

} // namespace penwright::linux_platform
