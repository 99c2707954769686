#pragma once

#include "app/DesktopShortcutAdding.hpp"

#include <string>

typedef struct _GSettingsSchemaSource GSettingsSchemaSource;
typedef struct _GSettingsBackend GSettingsBackend;

namespace penwright::linux_platform {

// GNOME's custom keyboard shortcuts (Settings → Keyboard → Keyboard Shortcuts → Custom
// Shortcuts), as its settings daemon reads them: a list of settings paths under media-keys'
// `custom-keybindings`, each with a name, a command and a binding. Adding one writes the same
// settings the Settings panel writes.
class GnomeCustomShortcut final : public DesktopShortcutAdding {
public:
    static constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* entrySchema =
        "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char* basePath =
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
    static constexpr const char* binding = "<Super><Shift>v";
    static constexpr const char* name = "Penwright Smart Paste";

    // `command` is the whole command line to add (the program's path quoted for the shell).
    // The schemas are looked up in `schemas`, the settings kept in `backend`; null: the
    // desktop's own (dconf).
    explicit GnomeCustomShortcut(std::string command, GSettingsSchemaSource* schemas = nullptr,
                                 GSettingsBackend* backend = nullptr);
    ~GnomeCustomShortcut() override;
    GnomeCustomShortcut(const GnomeCustomShortcut&) = delete;
    GnomeCustomShortcut& operator=(const GnomeCustomShortcut&) = delete;

    // The command for the penwright-cli at `program`: its path quoted, then "app smart-paste".
    static std::string commandFor(const std::string& program);
    // Whether `command` runs any penwright-cli's smart-paste: a shortcut the user made by hand
    // with another path counts.
    static bool runsSmartPaste(const std::string& command);

    bool canAdd() const override;
    bool isAdded() const override;
    Outcome add() override;

private:
    struct Schemas;
    Schemas lookUp() const;

    std::string command_;
    GSettingsSchemaSource* schemas_;
    GSettingsBackend* backend_;
};

} // namespace penwright::linux_platform
