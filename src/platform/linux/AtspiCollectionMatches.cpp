/*
 * Wraps two libatspi Collection calls: stateRule builds a match rule on a single state, and
 * matches runs a rule over a whole subtree, handing back owned references or nothing when the
 * request failed.
 */
#include "platform/linux/AtspiCollectionMatches.hpp"

namespace penwright::linux_platform::atspi_collection {

AtspiMatchRule* stateRule(AtspiStateType state) {
    GArray* wanted = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
    g_array_append_val(wanted, state);
    AtspiStateSet* states = atspi_state_set_new(wanted);
    g_array_free(wanted, TRUE);
    // Null attribute, role and interface criteria leave only the state test; the last FALSE keeps
    // the rule uninverted.
    AtspiMatchRule* rule = atspi_match_rule_new(
        states, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE);
    g_object_unref(states);
    return rule;
}

std::optional<std::vector<AtspiAccessible*>> matches(AtspiCollection* collection,
                                                     AtspiMatchRule* rule) {
    GError* error = nullptr;
    // Count 0: no limit. Traverse: the whole tree below, not only the children.
    GArray* found = atspi_collection_get_matches(
        collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 0, TRUE, &error);
    std::optional<std::vector<AtspiAccessible*>> result;
    // A result exists only with no error and an array, so an error that still came with an array
    // yields absent, and each returned reference is then unrefed below.
    if (error == nullptr && found != nullptr) {
        result.emplace();
    }
    for (guint i = 0; found != nullptr && i < found->len; ++i) {
        AtspiAccessible* match = g_array_index(found, AtspiAccessible*, i);
        if (result && match != nullptr) {
            result->push_back(match);
        } else if (match != nullptr) {
            g_object_unref(match);
        }
    }
    if (found != nullptr) {
        g_array_free(found, TRUE);
    }
    if (error != nullptr) {
        g_error_free(error);
    }
    return result;
}

} // namespace penwright::linux_platform::atspi_collection
