/*
 * Checks the wlr:: Wayland interface tables against expected descriptions: each table's name and
 * version, plus, for every request and event in opcode order, its name, signature and the
 * interface of each argument. messagesOf flattens a wl_message array into comparable Message
 * values. expectMessages compares them position by position, so a message at the wrong opcode
 * shows up as a name mismatch.
 */
#include "platform/linux/WlrProtocols.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wayland-client.h>

namespace penwright::linux_platform {
namespace {

// One message as the protocol describes it: name, signature, and the interface of each
// argument ("" for arguments that are not objects).
struct Message {
    std::string name;
    std::string signature;
    // One entry per argument: the interface name for object arguments, and "" for the rest.
    std::vector<std::string> types;
};

struct Interface {
    const wl_interface* table;
    std::string name;
    int version;
    std::vector<Message> requests;
    std::vector<Message> events;
};

// Only lowercase signature letters are arguments, and they index the types array in step. A
// version prefix such as "2" and the nullable marker '?' are skipped, so for "2?o" only 'o' counts
// and types[0] is read.
std::vector<Message> messagesOf(const wl_message* messages, int count) {
    std::vector<Message> result;
    for (int i = 0; i < count; ++i) {
        Message message{messages[i].name, messages[i].signature, {}};
        // One entry of `types` per argument; the version prefix and '?' are not arguments.
        for (const char c : message.signature) {
            if (c >= 'a' && c <= 'z') {
                // message.types.size() is the number of arguments seen so far, which is this
                // argument's index in messages[i].types.
                const wl_interface* type = messages[i].types[message.types.size()];
                // A null entry becomes "", matching how the expected rows write arguments that are
                // not objects.
                message.types.emplace_back(type != nullptr ? type->name : "");
            }
        }
        result.push_back(message);
    }
    return result;
}

void expectMessages(const std::vector<Message>& actual, const std::vector<Message>& expected,
                    const std::string& where) {
    // On a count mismatch ASSERT leaves this helper, so the loop below never indexes past the
    // shorter vector.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << where << " opcode " << i;
        EXPECT_EQ(actual[i].signature, expected[i].signature) << where << " " << expected[i].name;
        EXPECT_EQ(actual[i].types, expected[i].types) << where << " " << expected[i].name;
    }
}

// Named once because messages of the manager and device create or refer to these interfaces.
const std::string source = "zwlr_data_control_source_v1";
const std::string offer = "zwlr_data_control_offer_v1";

TEST(WlrProtocols, TablesMatchThePublishedProtocols) {
    // The manager and device are at version 2, and the device's primary-selection request and
    // event carry the "2" prefix. An 'n' argument names the interface it creates, as
    // create_data_source does with a source.
    const Interface interfaces[] = {
        {&wlr::dataControlManager,
         "zwlr_data_control_manager_v1",
         2,
         {{"create_data_source", "n", {source}},
          {"get_data_device", "no", {"zwlr_data_control_device_v1", "wl_seat"}},
          {"destroy", "", {}}},
         {}},
        {&wlr::dataControlDevice,
         "zwlr_data_control_device_v1",
         2,
         {{"set_selection", "?o", {source}},
          {"destroy", "", {}},
          {"set_primary_selection", "2?o", {source}}},
         {{"data_offer", "n", {offer}},
          {"selection", "?o", {offer}},
          {"finished", "", {}},
          {"primary_selection", "2?o", {offer}}}},
        {&wlr::dataControlSource,
         source,
         1,
         {{"offer", "s", {""}}, {"destroy", "", {}}},
         {{"send", "sh", {"", ""}}, {"cancelled", "", {}}}},
        {&wlr::dataControlOffer,
         offer,
         1,
         {{"receive", "sh", {"", ""}}, {"destroy", "", {}}},
         {{"offer", "s", {""}}}},
        {&wlr::virtualKeyboardManager,
         "zwp_virtual_keyboard_manager_v1",
         1,
         {{"create_virtual_keyboard", "on", {"wl_seat", "zwp_virtual_keyboard_v1"}}},
         {}},
        {&wlr::virtualKeyboard,
         "zwp_virtual_keyboard_v1",
         1,
         {{"keymap", "uhu", {"", "", ""}},
          {"key", "uuu", {"", "", ""}},
          {"modifiers", "uuuu", {"", "", "", ""}},
          {"destroy", "", {}}},
         {}},
    };
    for (const Interface& expected : interfaces) {
        const wl_interface& table = *expected.table;
        EXPECT_EQ(table.name, expected.name);
        EXPECT_EQ(table.version, expected.version) << expected.name;
        expectMessages(messagesOf(table.methods, table.method_count), expected.requests,
                       expected.name + " requests");
        expectMessages(messagesOf(table.events, table.event_count), expected.events,
                       expected.name + " events");
    }
}

} // namespace
} // namespace penwright::linux_platform
