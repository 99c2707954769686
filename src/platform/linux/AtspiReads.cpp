/*
 * Wraps single libatspi reads so each returns an optional instead of an error. ErrorSlot frees the
 * GError, and owned takes over returned strings. Facts that never change for an accessible (role,
 * multi-line, localized role name) are stored as GObject qdata on libatspi's object, so later
 * reads make no round trip. states treats a DEFUNCT object as unreadable. clearCache also drops
 * the state sets that libatspi keeps on the object and on the children it holds.
 */
#include "platform/linux/AtspiReads.hpp"

#include <algorithm>
#include <atspi/atspi.h>

namespace penwright::linux_platform::atspi_reads {
namespace {

// Owns a GError out-parameter.
struct ErrorSlot {
    GError* error = nullptr;
    ~ErrorSlot() {
        if (error != nullptr) {
            g_error_free(error);
        }
    }
    // Overloading unary & lets a slot be passed straight where libatspi wants a GError**, as in
    // read(object, &error).
    GError** operator&() { return &error; }
    bool failed() const { return error != nullptr; }
};

// Takes over a string libatspi returns; absent on failure (and, with `keepEmpty` false, when
// empty).
std::optional<std::string> owned(gchar* text, const ErrorSlot& error, bool keepEmpty = false) {
    std::optional<std::string> result;
    // The text is freed on every path, including when an error came with a non-null string.
    if (!error.failed() && text != nullptr && (keepEmpty || text[0] != '\0')) {
        result = std::string(text);
    }
    g_free(text);
    return result;
}

// A text that never changes for an accessible, remembered on libatspi's object (which lives as
// long as the accessible does) after the first read.
std::optional<std::string> rememberedText(AtspiAccessible* object, const char* key,
                                          gchar* (*read)(AtspiAccessible*, GError**)) {
    const GQuark remembered = g_quark_from_static_string(key);
    if (const auto* known =
            static_cast<const gchar*>(g_object_get_qdata(G_OBJECT(object), remembered))) {
        ErrorSlot none;
        // The string is duplicated because owned frees its argument; the stored copy stays on the
        // object and is released with g_free.
        return owned(g_strdup(known), none);
    }
    ErrorSlot error;
    gchar* text = read(object, &error);
    // Failures and null results are not remembered, so the next call reads again. An empty text is
    // remembered but still returned as absent.
    if (!error.failed() && text != nullptr) {
        g_object_set_qdata_full(G_OBJECT(object), remembered, g_strdup(text), g_free);
    }
    return owned(text, error);
}

} // namespace

std::optional<AtspiRole> role(AtspiAccessible* object) {
    // A role never changes, and libatspi keeps one object per accessible for as long as the
    // accessible lives: the role is remembered on the object (libatspi's own cache stays off).
    static const GQuark remembered = g_quark_from_static_string("penwright-role");
    if (const gpointer known = g_object_get_qdata(G_OBJECT(object), remembered)) {
        // Values are stored plus one, because a role of 0 would store a null pointer that looks
        // like nothing remembered.
        return static_cast<AtspiRole>(GPOINTER_TO_INT(known) - 1);
    }
    ErrorSlot error;
    const AtspiRole read = atspi_accessible_get_role(object, &error);
    if (error.failed()) {
        return std::nullopt;
    }
    // An INVALID role is not remembered, so a later read can still get a real one.
    if (read != ATSPI_ROLE_INVALID) {
        g_object_set_qdata(G_OBJECT(object), remembered,
                           GINT_TO_POINTER(static_cast<int>(read) + 1));
    }
    return read;
}

std::optional<std::string> roleName(AtspiAccessible* object) {
    const auto known = role(object);
    if (!known) {
        return std::nullopt;
    }
    ErrorSlot none;
    // Goes through role(), so only the first call costs a round trip; the returned name is a new
    // string that owned frees.
    return owned(atspi_role_get_name(*known), none);
}

std::optional<bool> isMultiLine(AtspiAccessible* object) {
    static const GQuark remembered = g_quark_from_static_string("penwright-multi-line");
    if (const gpointer known = g_object_get_qdata(G_OBJECT(object), remembered)) {
        // 1 stands for false and 2 for true, since 0 (null) means not yet read.
        return GPOINTER_TO_INT(known) == 2;
    }
    const auto read = states(object);
    if (!read) {
        return std::nullopt;
    }
    const bool multiLine =
        std::find(read->begin(), read->end(), ATSPI_STATE_MULTI_LINE) != read->end();
    // A failed states read leaves nothing stored, so the next call tries again.
    g_object_set_qdata(G_OBJECT(object), remembered, GINT_TO_POINTER(multiLine ? 2 : 1));
    return multiLine;
}

std::optional<std::string> localizedRoleName(AtspiAccessible* object) {
    // Follows the role, which never changes; the language is the application's, set at its start.
    return rememberedText(object, "penwright-localized-role",
                          &atspi_accessible_get_localized_role_name);
}

std::optional<std::string> name(AtspiAccessible* object) {
    ErrorSlot error;
    gchar* text = atspi_accessible_get_name(object, &error);
    return owned(text, error);
}

std::optional<std::string> description(AtspiAccessible* object) {
    ErrorSlot error;
    gchar* text = atspi_accessible_get_description(object, &error);
    return owned(text, error);
}

std::optional<std::string> accessibleId(AtspiAccessible* object) {
    ErrorSlot error;
    gchar* text = atspi_accessible_get_accessible_id(object, &error);
    return owned(text, error);
}

std::optional<std::string> objectAttribute(AtspiAccessible* object, const char* key) {
    ErrorSlot error;
    GHashTable* attributes = atspi_accessible_get_attributes(object, &error);
    // On failure the slot frees the error and the result is absent.
    if (attributes == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    // An empty attribute value counts as absent, like a missing key.
    if (const auto* value = static_cast<const gchar*>(g_hash_table_lookup(attributes, key));
        value != nullptr && value[0] != '\0') {
        result = std::string(value);
    }
    g_hash_table_unref(attributes);
    return result;
}

std::optional<std::string> labelledByNames(AtspiAccessible* object) {
    ErrorSlot error;
    GArray* relations = atspi_accessible_get_relation_set(object, &error);
    if (relations == nullptr) {
        return std::nullopt;
    }
    std::string joined;
    // Each relation is released inside the loop and the array is freed afterwards.
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY) {
            const gint targets = atspi_relation_get_n_targets(relation);
            for (gint t = 0; t < targets; ++t) {
                AtspiAccessible* target = atspi_relation_get_target(relation, t);
                if (target == nullptr) {
                    continue;
                }
                // Targets with empty or unreadable names are skipped without adding a space:
                // labels "First", "" and "Name" give "First Name".
                if (auto label = name(target)) {
                    if (!joined.empty()) {
                        joined.push_back(' ');
                    }
                    joined += *label;
                }
                g_object_unref(target);
            }
        }
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    // If nothing was collected, the result is absent rather than an empty string.
    if (joined.empty()) {
        return std::nullopt;
    }
    return joined;
}

std::optional<std::vector<int>> states(AtspiAccessible* object) {
    AtspiStateSet* set = atspi_accessible_get_state_set(object);
    if (set == nullptr) {
        return std::nullopt;
    }
    GArray* list = atspi_state_set_get_states(set);
    std::vector<int> result;
    for (guint i = 0; list != nullptr && i < list->len; ++i) {
        result.push_back(static_cast<int>(g_array_index(list, AtspiStateType, i)));
    }
    if (list != nullptr) {
        g_array_free(list, TRUE);
    }
    g_object_unref(set);
    // A vanished object reports only DEFUNCT.
    if (std::find(result.begin(), result.end(), ATSPI_STATE_DEFUNCT) != result.end()) {
        return std::nullopt;
    }
    return result;
}

namespace {

void forgetStates(AtspiAccessible* object) {
    // g_clear_object drops the state set and nulls the field; the recursion then follows only the
    // children libatspi already holds.
    g_clear_object(&object->states);
    if (object->children != nullptr) {
        for (guint i = 0; i < object->children->len; ++i) {
            if (auto* child =
                    static_cast<AtspiAccessible*>(g_ptr_array_index(object->children, i))) {
                forgetStates(child);
            }
        }
    }
}

} // namespace

void clearCache(AtspiAccessible* object) {
    atspi_accessible_clear_cache(object);
    // The clear reaches down the children libatspi holds; so must this.
    forgetStates(object);
}

bool hasInterface(AtspiAccessible* object, const char* interface) {
    GArray* interfaces = atspi_accessible_get_interfaces(object);
    if (interfaces == nullptr) {
        return false;
    }
    bool found = false;
    for (guint i = 0; i < interfaces->len && !found; ++i) {
        found = g_strcmp0(g_array_index(interfaces, gchar*, i), interface) == 0;
    }
    // The search loop can stop early, so a second pass frees every string in the array.
    for (guint i = 0; i < interfaces->len; ++i) {
        g_free(g_array_index(interfaces, gchar*, i));
    }
    g_array_free(interfaces, TRUE);
    return found;
}

std::optional<std::string> text(AtspiAccessible* object) {
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (text == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    ErrorSlot countError;
    const gint count = atspi_text_get_character_count(text, &countError);
    // If the count cannot be read, the result is absent. A count of 0 gives an empty string with
    // no text fetch. A count of 5 fetches characters 0 to 5, and keepEmpty keeps that text even if
    // it comes back empty.
    if (!countError.failed() && count == 0) {
        result.emplace(); // a blank control, the usual one to fill: no second round trip
    } else if (!countError.failed() && count > 0) {
        ErrorSlot error;
        result = owned(atspi_text_get_text(text, 0, count, &error), error, true);
    }
    g_object_unref(text);
    return result;
}

std::optional<double> currentValue(AtspiAccessible* object) {
    AtspiValue* value = atspi_accessible_get_value_iface(object);
    if (value == nullptr) {
        return std::nullopt;
    }
    ErrorSlot error;
    // The interface is released before the error check, and a failed read gives absent rather than
    // 0.
    const gdouble current = atspi_value_get_current_value(value, &error);
    g_object_unref(value);
    if (error.failed()) {
        return std::nullopt;
    }
    return current;
}

namespace {

std::optional<Rect> extents(AtspiAccessible* object, AtspiCoordType coordinates) {
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (component == nullptr) {
        return std::nullopt;
    }
    ErrorSlot error;
    AtspiRect* extents = atspi_component_get_extents(component, coordinates, &error);
    g_object_unref(component);
    if (extents == nullptr) {
        return std::nullopt;
    }
    std::optional<Rect> result;
    // Toolkits answer -1 for every number when the control is not on screen.
    if (!error.failed() && extents->width >= 0 && extents->height >= 0 &&
        !(extents->x == -1 && extents->y == -1 && extents->width <= 0)) {
        // The check rejects x=-1, y=-1, width=-1, but accepts a control at (-1,-1) with width 20,
        // and any rect with a non-negative size.
        result = Rect{static_cast<double>(extents->x), static_cast<double>(extents->y),
                      static_cast<double>(extents->width), static_cast<double>(extents->height)};
    }
    g_free(extents);
    return result;
}

} // namespace

std::optional<Rect> screenExtents(AtspiAccessible* object) {
    return extents(object, ATSPI_COORD_TYPE_SCREEN);
}

std::optional<Rect> windowExtents(AtspiAccessible* object) {
    return extents(object, ATSPI_COORD_TYPE_WINDOW);
}

AtspiAccessible* child(AtspiAccessible* parent, int index) {
    ErrorSlot error;
    // The error is dropped and null is returned on failure; the caller owns the returned
    // reference.
    return atspi_accessible_get_child_at_index(parent, index, &error);
}

int childCount(AtspiAccessible* parent) {
    // Returning 0 hides a failure behind "no children"; readChildCount keeps the two apart.
    return readChildCount(parent).value_or(0);
}

std::optional<int> readChildCount(AtspiAccessible* parent) {
    ErrorSlot error;
    const int count = atspi_accessible_get_child_count(parent, &error);
    // A negative count is treated as a failure.
    if (error.failed() || count < 0) {
        return std::nullopt;
    }
    return count;
}

std::optional<int> indexInParent(AtspiAccessible* object) {
    ErrorSlot error;
    const int index = atspi_accessible_get_index_in_parent(object, &error);
    // A negative index, meaning no parent or an unknown place, is treated as absent.
    if (error.failed() || index < 0) {
        return std::nullopt;
    }
    return index;
}

} // namespace penwright::linux_platform::atspi_reads
