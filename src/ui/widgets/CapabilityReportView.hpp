#pragma once

#include "app/CapabilityReport.hpp"

#include <QWidget>

namespace penwright::ui {

// What works on this desktop session. Where every feature works, one line says so; otherwise
// the session line and, per feature, whether it works, why, and what the user can do (the
// advice is selectable, to copy a command). Each feature's status is a label named after the
// feature ("Global shortcut"), its advice one named "<feature>: what to do".
class CapabilityReportView final : public QWidget {
    Q_OBJECT
public:
    explicit CapabilityReportView(const SessionFacts& facts, QWidget* parent = nullptr);

    bool everyFeatureWorks() const { return everyFeatureWorks_; }

private:
    void addFeature(const FeatureCapability& capability);

    bool everyFeatureWorks_;
};

} // namespace penwright::ui
