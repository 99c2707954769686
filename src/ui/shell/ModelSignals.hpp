#pragma once

#include "app/ModelObservers.hpp"

#include <QObject>
#include <memory>

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// The application model's change notifications as a Qt signal, so widgets can connect to them.
// Views re-read the model when it fires; they keep no copy of its state.
class ModelSignals final : public QObject {
    Q_OBJECT
public:
    explicit ModelSignals(AppModel& model, QObject* parent = nullptr);
    ~ModelSignals() override;

    AppModel& model() const { return model_; }

Q_SIGNALS:
    void changed(penwright::ModelChange change);

private:
    AppModel& model_;
    std::unique_ptr<Subscription> subscription_;
};

} // namespace penwright::ui
