/*
 * Re-emits every change the model reports as the changed signal, for as long as the subscription
 * lives.
 */
#include "ui/shell/ModelSignals.hpp"

#include "app/AppModel.hpp"

namespace penwright::ui {

ModelSignals::ModelSignals(AppModel& model, QObject* parent)
    : QObject(parent), model_(model),
      subscription_(model.observe([this](ModelChange change) { Q_EMIT changed(change); })) {}

ModelSignals::~ModelSignals() = default;

} // namespace penwright::ui
