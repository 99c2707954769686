#include "wayland/NativeFormTest.hpp"

#include <atspi/atspi.h>

namespace penwright::wayland_test {

using desktop_test::FormApp;
using desktop_test::Toolkit;
using linux_platform::WaylandConnection;
using linux_platform::WlrDataControlPasteboard;
using linux_platform::WlrVirtualKeyboard;

namespace {

// The accessible labelled `label` (GTK links its entries' labels by relation) under `node`;
// a new reference, or null.
AtspiAccessible* labelled(AtspiAccessible* node, const char* label, int depth = 0) {
    if (depth > 12) {
        return nullptr;
    }
    GArray* relations = atspi_accessible_get_relation_set(node, nullptr);
    bool match = false;
    for (guint i = 0; relations != nullptr && i < relations->len && !match; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY &&
            atspi_relation_get_n_targets(relation) > 0) {
            AtspiAccessible* target = atspi_relation_get_target(relation, 0);
            gchar* name = atspi_accessible_get_name(target, nullptr);
            match = name != nullptr && g_strcmp0(name, label) == 0;
            g_free(name);
            g_object_unref(target);
        }
    }
    if (relations != nullptr) {
        for (guint i = 0; i < relations->len; ++i) {
            g_object_unref(g_array_index(relations, AtspiRelation*, i));
        }
        g_array_free(relations, TRUE);
    }
    if (match) {
        return static_cast<AtspiAccessible*>(g_object_ref(node));
    }
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
        if (child == nullptr) {
            continue;
        }
        AtspiAccessible* found = labelled(child, label, depth + 1);
        g_object_unref(child);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// The entry labelled `label` in the application of process `pid`; a new reference, or null.
AtspiAccessible* entryOf(pid_t pid, const char* label) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* found = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count && found == nullptr; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (application == nullptr) {
            continue;
        }
        if (static_cast<pid_t>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
            found = labelled(application, label);
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

bool focused(AtspiAccessible* element) {
    AtspiStateSet* states = atspi_accessible_get_state_set(element);
    const bool result = states != nullptr && atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    if (states != nullptr) {
        g_object_unref(states);
    }
    return result;
}

void NativeFormTest::SetUp() {
    WaylandTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // The headless seat has no keyboard until ours: only then does the form's window get
    // the keyboard focus, and its entry a focus state.
    pasteboard = WlrDataControlPasteboard::create(*connection);
    ASSERT_TRUE(pasteboard);
    keyboardConnection = WaylandConnection::open(scheduler->context());
    ASSERT_TRUE(keyboardConnection);
    ASSERT_TRUE(WlrVirtualKeyboard::available(*keyboardConnection));
    keyboard = std::make_unique<WlrVirtualKeyboard>(*keyboardConnection);
    ASSERT_EQ(keyboard->state(), WlrVirtualKeyboard::State::ready);

    atspi_init(); // 1 when already done, by an earlier test
    app = FormApp::launch(Toolkit::gtk, {"GDK_BACKEND=wayland"});
    ASSERT_TRUE(runUntil([&] { return (email = entryOf(app->pid(), "Email")) != nullptr; }))
        << "the form's email entry is not on the accessibility bus";
    ASSERT_TRUE(atspi_component_grab_focus(atspi_accessible_get_component_iface(email), nullptr));
    ASSERT_TRUE(runUntil([&] { return focused(email); })) << "the email entry took no focus";
}

void NativeFormTest::TearDown() {
    if (email != nullptr) {
        g_object_unref(email);
    }
    WaylandTest::TearDown();
}

bool NativeFormTest::emailBecomes(const std::string& expected) {
    return runUntil([&] { return app->dump()["email"] == expected; });
}

} // namespace penwright::wayland_test
