#pragma once

#include <QScrollArea>
#include <vector>

namespace penwright::ui {

class ModelSignals;
class ProfileEditorForm;

// The Profile Vault screen: its header and one editor per profile, side by side. Scrolls when
// the editors are taller than the window.
class ProfilesContent final : public QScrollArea {
    Q_OBJECT
public:
    explicit ProfilesContent(ModelSignals& signals, QWidget* parent = nullptr);

    const std::vector<ProfileEditorForm*>& editors() const { return editors_; }

private:
    void refresh();
    // New editors when the profiles themselves were replaced (all data erased).
    void rebuildEditorsIfNeeded();

    ModelSignals& signals_;
    QWidget* editorRow_;
    std::vector<ProfileEditorForm*> editors_;
};

} // namespace penwright::ui
