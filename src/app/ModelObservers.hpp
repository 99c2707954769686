#pragma once

#include "platform/Workspace.hpp"

#include <functional>
#include <map>
#include <memory>

namespace penwright {

// What changed on the application model, for views that observe it.
enum class ModelChange {
    data,
    focusedField,
    lastOutcome,
    storeError,
    contacts,
    hotKeyAvailable,
    permissions,
    session,
};

// A list of observers told about every change; a subscription unregisters when dropped.
class ModelObservers {
public:
    using Handler = std::function<void(ModelChange)>;

    std::unique_ptr<Subscription> subscribe(Handler handler);
    void notify(ModelChange change) const;

private:
    class Registration;
    std::shared_ptr<std::map<int, Handler>> handlers_ = std::make_shared<std::map<int, Handler>>();
    int nextId_ = 1;
};

} // namespace penwright
