#pragma once

#include "app/CapabilityReport.hpp"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace penwright::ui {

class ModelSignals;

// What works on this desktop session. Where every feature works, one line says so; otherwise
// the session line and, per feature, whether it works, why, and what the user can do (the
// advice is selectable, to copy a command). Each feature's status is a label named after the
// feature ("Global shortcut"), its advice one named "<feature>: what to do". Where Penwright
// can add the shortcut to the desktop's keyboard settings, an "Add Shortcut" button does it.
class CapabilityReportView final : public QWidget {
    Q_OBJECT
public:
    explicit CapabilityReportView(ModelSignals& signals, QWidget* parent = nullptr);

    bool everyFeatureWorks() const { return everyFeatureWorks_; }

private:
    // Builds the report afresh: the session facts change when the shortcut is added.
    void rebuild();
    void addFeature(QWidget* body, QVBoxLayout* column, const FeatureCapability& capability);
    void addShortcut();

    ModelSignals& signals_;
    bool everyFeatureWorks_ = false;
    QWidget* body_ = nullptr;
    QLabel* shortcutNote_ = nullptr; // why the last "Add Shortcut" did not add it
};

} // namespace penwright::ui
