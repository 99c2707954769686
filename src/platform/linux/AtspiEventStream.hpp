#pragma once

#include <functional>
#include <string>
#include <vector>

typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace penwright::linux_platform {

// One libatspi listener for a set of event types ("object:state-changed:focused", …), alive as
// long as the stream. Events arrive on the main loop that drives libatspi. Listening also keeps
// libatspi's cache of the reported properties current, since applications only emit the events
// someone listens to.
class AtspiEventStream {
public:
    using Handler = std::function<void(const AtspiEvent&)>;

    AtspiEventStream(const std::vector<std::string>& eventTypes, Handler handler);
    ~AtspiEventStream();
    AtspiEventStream(const AtspiEventStream&) = delete;
    AtspiEventStream& operator=(const AtspiEventStream&) = delete;

    // The event types the registry accepted.
    const std::vector<std::string>& registered() const { return registered_; }

private:
    static void deliver(AtspiEvent* event, void* data);

    Handler handler_;
    AtspiEventListener* listener_;
    std::vector<std::string> registered_;
};

} // namespace penwright::linux_platform
