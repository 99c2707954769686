#pragma once

#include <QDir>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace penwright::screenshots {

// Where the pictures go. Each is checked as it is saved: not empty, of the size asked for when
// one is given; a failure is remembered by name so the run can end with a failing status.
class ShotFolder {
public:
    explicit ShotFolder(QDir dir) : dir_(std::move(dir)) {}

    // Lays out and paints `widget` (shown, as on screen) into `<name>.png`.
    void save(const QString& name, QWidget* widget, QSize expected = {});
    void save(const QString& name, const QPixmap& picture, QSize expected = {});

    const QStringList& written() const { return written_; }
    const QStringList& failed() const { return failed_; }

private:
    QDir dir_;
    QStringList written_;
    QStringList failed_;
};

// Lets queued work (layouts, deferred paints, posted events) run.
void settle();

void renderMainWindow(ShotFolder& folder);
void renderOnboarding(ShotFolder& folder);
void renderPanels(ShotFolder& folder);
void renderSettings(ShotFolder& folder);
void renderProfiles(ShotFolder& folder);
void renderSections(ShotFolder& folder);
void renderClipboard(ShotFolder& folder);

} // namespace penwright::screenshots
