#pragma once

#include "support/SimAppModel.hpp"
#include "ui/shell/ModelSignals.hpp"

#include <memory>

namespace penwright::ui_test {

// The simulated model as the widgets see it: with its changes as a Qt signal. Shared by the
// interface tests and the screenshot renderer; the real panels are built by whoever shows them.
struct SimModel : test_support::SimAppModel {
    AppModel& makeModel() override {
        signals.reset();
        SimAppModel::makeModel();
        signals = std::make_unique<ui::ModelSignals>(*model);
        return *model;
    }

    std::unique_ptr<ui::ModelSignals> signals;
};

} // namespace penwright::ui_test
