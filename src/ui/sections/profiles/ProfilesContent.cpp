/*
 * Lays out the profiles screen, with one ProfileEditorForm per stored profile side by side, and
 * keeps it in step with data changes. On each data change it first checks whether the editors
 * still match the profile ids in order, and rebuilds all of them only when they do not. It then
 * refreshes every editor, so open drafts survive ordinary updates.
 */
#include "ui/sections/profiles/ProfilesContent.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/ScrollingPage.hpp"
#include "ui/sections/profiles/ProfileEditorForm.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace penwright::ui {

ProfilesContent::ProfilesContent(ModelSignals& signals, QWidget* parent)
    : QScrollArea(parent), signals_(signals) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const ScrollingPage screen = makeScrollingPage(*this, AppSection::profiles);
    QWidget* page = screen.page;
    QVBoxLayout* column = screen.column;
    editorRow_ = new QWidget(page);
    auto* row = new QHBoxLayout(editorRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    column->addWidget(editorRow_);
    column->addStretch(1);

    rebuildEditorsIfNeeded();
    // Only data changes reach the editors; other kinds of change leave them as they are.
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::data) {
            refresh();
        }
    });
}

void ProfilesContent::refresh() {
    rebuildEditorsIfNeeded();
    for (ProfileEditorForm* editor : editors_) {
        editor->refresh();
    }
}

void ProfilesContent::rebuildEditorsIfNeeded() {
    const auto& profiles = signals_.model().data().profiles;
    // Same count and the same id at every position; a reorder also counts as a change and
    // rebuilds.
    bool same = profiles.size() == editors_.size();
    for (std::size_t i = 0; same && i < profiles.size(); ++i) {
        same = editors_[i]->profileID() == profiles[i].id;
    }
    if (same) {
        return;
    }
    for (ProfileEditorForm* editor : editors_) {
        editor->hide();
        // Taken out of the row at once and deleted later from the event loop; their unsaved drafts
        // go with them.
        editor->setParent(nullptr);
        editor->deleteLater();
    }
    editors_.clear();
    auto* row = static_cast<QHBoxLayout*>(editorRow_->layout());
    for (const UserProfile& profile : profiles) {
        auto* editor = new ProfileEditorForm(signals_, profile, editorRow_);
        // Same height side by side: their buttons line up at the bottom.
        row->addWidget(editor, 1);
        editors_.push_back(editor);
    }
}

} // namespace penwright::ui
