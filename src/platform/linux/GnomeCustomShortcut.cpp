/*
 * Reads and writes GNOME's custom keyboard shortcuts through GSettings, using the schema source
 * and backend given at construction or the defaults. Each of canAdd, isAdded and add calls lookUp
 * afresh, so nothing about the schemas is cached between calls. isAdded and add walk the listed
 * entry paths and open each entry with the relocatable entry schema. add stops at the first entry
 * that already runs smart-paste or already holds our keys; otherwise it picks an unused path,
 * writes the entry, appends the path to the list and syncs.
 */
#include "platform/linux/GnomeCustomShortcut.hpp"

#include <algorithm>
#include <cctype>
#include <gio/gio.h>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace penwright::linux_platform {
namespace {

// The key in the list schema that holds the entry paths; lookUp treats a list schema without it as
// not found.
constexpr const char* listKey = "custom-keybindings";

// Lets the GSettings objects be released on every return path, including add's early returns.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPtr = std::unique_ptr<GSettings, ObjectUnref>;

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// Takes ownership of a NULL-terminated string array: it copies the strings, then frees the array.
// A null array gives an empty vector.
std::vector<std::string> strings(gchar** values) {
    std::vector<std::string> result;
    for (gchar** value = values; value != nullptr && *value != nullptr; ++value) {
        result.emplace_back(*value);
    }
    g_strfreev(values);
    return result;
}

// A null result from GSettings becomes an empty string; the GLib copy is always freed.
std::string stringOf(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    std::string result(value != nullptr ? value : "");
    g_free(value);
    return result;
}

// Each byte goes through unsigned char so that bytes above 127 are valid arguments to
// std::tolower.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// A binding as GTK writes it ("<Super><Shift>v"), reduced to what it means: the modifiers as a
// set, Mod4 being Super, and the key without case.
std::pair<std::set<std::string>, std::string> meaning(std::string_view binding) {
    // For example, "<Super><Shift>v", "<Shift><Mod4>V" and "<SHIFT><super>v" all give {"shift",
    // "super"} and "v".
    std::set<std::string> modifiers;
    while (binding.starts_with('<')) {
        const auto end = binding.find('>');
        // An unclosed '<' ends the parse, and the rest of the text, '<' included, becomes the key.
        if (end == std::string_view::npos) {
            break;
        }
        std::string modifier = lowered(binding.substr(1, end - 1));
        modifiers.insert(modifier == "mod4" ? "super" : modifier);
        binding.remove_prefix(end + 1);
    }
    return {std::move(modifiers), lowered(binding)};
}

} // namespace

// Takes its own reference on each given object, so the caller may drop theirs. A null stays null:
// the default schema source is used in lookUp, and GIO's default backend in g_settings_new_full.
GnomeCustomShortcut::GnomeCustomShortcut(std::string command, GSettingsSchemaSource* schemas,
                                         GSettingsBackend* backend)
    : command_(std::move(command)),
      schemas_(schemas != nullptr ? g_settings_schema_source_ref(schemas) : nullptr),
      backend_(backend != nullptr ? static_cast<GSettingsBackend*>(g_object_ref(backend))
                                  : nullptr) {}

// Releases only the references the constructor took.
GnomeCustomShortcut::~GnomeCustomShortcut() {
    if (schemas_ != nullptr) {
        g_settings_schema_source_unref(schemas_);
    }
    if (backend_ != nullptr) {
        g_object_unref(backend_);
    }
}

// For example, "/opt/pw bin/penwright-cli" becomes "'/opt/pw bin/penwright-cli' app smart-paste",
// which runsSmartPaste splits back into three words.
std::string GnomeCustomShortcut::commandFor(const std::string& program) {
    gchar* quoted = g_shell_quote(program.c_str());
    std::string command = std::string(quoted) + " app smart-paste";
    g_free(quoted);
    return command;
}

bool GnomeCustomShortcut::runsSmartPaste(const std::string& command) {
    gint count = 0;
    gchar** argv = nullptr;
    // A command the shell rules cannot parse, such as one with an unmatched quote, never counts.
    if (!g_shell_parse_argv(command.c_str(), &count, &argv, nullptr)) {
        return false;
    }
    const std::vector<std::string> words = strings(argv);
    // Exactly three words: a command with extra arguments does not count.
    if (words.size() != 3) {
        return false;
    }
    // Only the last path component is compared, so "/usr/bin/penwright-cli" and a bare
    // "penwright-cli" both match.
    const std::string_view program = words[0];
    const auto slash = program.rfind('/');
    const std::string_view base =
        slash == std::string_view::npos ? program : program.substr(slash + 1);
    return base == "penwright-cli" && words[1] == "app" && words[2] == "smart-paste";
}

// Both schemas, or none: the list without its entries' schema could not be written.
struct GnomeCustomShortcut::Schemas {
    SchemaPtr list;
    SchemaPtr entry;
    bool found() const { return list && entry; }
};

// Both schemas are looked up recursively, so they may come from a parent source. When the list
// schema lacks listKey it is dropped, and found() then reports false.
GnomeCustomShortcut::Schemas GnomeCustomShortcut::lookUp() const {
    GSettingsSchemaSource* source =
        schemas_ != nullptr ? schemas_ : g_settings_schema_source_get_default();
    // With no schema source available, an empty Schemas comes back and found() is false.
    if (source == nullptr) {
        return {};
    }
    Schemas schemas{SchemaPtr(g_settings_schema_source_lookup(source, listSchema, TRUE)),
                    SchemaPtr(g_settings_schema_source_lookup(source, entrySchema, TRUE))};
    if (schemas.list && !g_settings_schema_has_key(schemas.list.get(), listKey)) {
        schemas.list.reset();
    }
    return schemas;
}

// Checks only that the schemas are installed, not that the settings can be written.
bool GnomeCustomShortcut::canAdd() const {
    return lookUp().found();
}

bool GnomeCustomShortcut::isAdded() const {
    const Schemas schemas = lookUp();
    if (!schemas.found()) {
        return false;
    }
    // The list schema has a fixed path, so none is given; the entry schema is relocatable and
    // takes each listed path.
    const SettingsPtr list(g_settings_new_full(schemas.list.get(), backend_, nullptr));
    for (const std::string& path : strings(g_settings_get_strv(list.get(), listKey))) {
        const SettingsPtr entry(g_settings_new_full(schemas.entry.get(), backend_, path.c_str()));
        if (runsSmartPaste(stringOf(entry.get(), "command"))) {
            return true;
        }
    }
    return false;
}

DesktopShortcutAdding::Outcome GnomeCustomShortcut::add() {
    const Schemas schemas = lookUp();
    if (!schemas.found()) {
        return Outcome::failed;
    }
    const SettingsPtr list(g_settings_new_full(schemas.list.get(), backend_, nullptr));
    std::vector<std::string> paths = strings(g_settings_get_strv(list.get(), listKey));
    // Bindings are compared by meaning, so an entry written as "<Shift><Mod4>V" counts as our
    // keys.
    const auto ours = meaning(binding);
    // The first entry that matches in either way decides the outcome. An entry running smart-paste
    // on other keys counts as added.
    for (const std::string& path : paths) {
        const SettingsPtr entry(g_settings_new_full(schemas.entry.get(), backend_, path.c_str()));
        if (runsSmartPaste(stringOf(entry.get(), "command"))) {
            return Outcome::added;
        }
        if (meaning(stringOf(entry.get(), "binding")) == ours) {
            return Outcome::keysTaken;
        }
    }
    // A path of our own that no listed shortcut uses.
    std::string path = std::string(basePath) + "penwright/";
    // For example, with "penwright/" and "penwright2/" already listed, the new path is
    // ".../penwright3/". Only the listed paths are checked.
    for (int n = 2; std::find(paths.begin(), paths.end(), path) != paths.end(); ++n) {
        path = std::string(basePath) + "penwright" + std::to_string(n) + "/";
    }
    const SettingsPtr entry(g_settings_new_full(schemas.entry.get(), backend_, path.c_str()));
    // The entry first, then the list: the daemon never sees a listed shortcut half written.
    if (!g_settings_set_string(entry.get(), "name", name) ||
        !g_settings_set_string(entry.get(), "command", command_.c_str()) ||
        !g_settings_set_string(entry.get(), "binding", binding)) {
        // The list has not been touched at this point, so an entry that was partly written stays
        // unlisted.
        return Outcome::failed;
    }
    // The existing paths keep their order and ours goes last.
    paths.push_back(path);
    std::vector<const gchar*> values;
    for (const std::string& listed : paths) {
        values.push_back(listed.c_str());
    }
    // g_settings_set_strv needs a NULL-terminated array. The pointers refer into `paths`, which
    // outlives the call.
    values.push_back(nullptr);
    if (!g_settings_set_strv(list.get(), listKey, values.data())) {
        return Outcome::failed;
    }
    g_settings_sync(); // on disk before the user quits
    return Outcome::added;
}

} // namespace penwright::linux_platform
