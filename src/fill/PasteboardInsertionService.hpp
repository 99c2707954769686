#pragma once

#include "fill/OwnWriteMarking.hpp"
#include "fill/PasteboardSnapshot.hpp"
#include "platform/Accessibility.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/Scheduling.hpp"
#include "platform/Task.hpp"
#include "platform/Workspace.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

// What one paste came to.
enum class PasteResult {
    pasted,     // the control reads back the value
    notFocused, // the control did not have keyboard focus with its window in front: no key sent
    notBlank,   // text arrived in the control before the key went out: nothing pasted over it
    failed,     // the key went out, but the value never arrived
    busy,       // another session holds the pasteboard: nothing written, no key sent
};

// The fallback writer for controls that refuse a direct value write: puts the value on the
// pasteboard, pastes it into the control with the keyboard shortcut, and puts the user's
// pasteboard content back once the control's application has taken the value and the control
// shows it. A paste lands wherever keyboard focus is, so the key goes out only while the
// control itself has focus and its window is in front. The value is marked as a secret, so
// that clipboard managers leave it alone, and both pasteboard writes are announced to the
// clipboard monitor so that neither is captured as a copy.
class PasteboardInsertionService {
public:
    // Every wait polls; the waits are counted in polls, so that a busy machine, whose timers run
    // late, gets more time rather than less.
    static constexpr double pollSeconds = 0.01;
    // Applications report a focus move to the accessibility bus a moment after it happened.
    static constexpr int focusPolls = 300;
    // Browsers fetch the pasteboard asynchronously after the keystroke: within about 10 ms on a
    // quiet machine, but up to a second on a busy one. Only a target that never fetches waits
    // this out.
    static constexpr int fetchPolls = 500;
    // From the fetch until the control reads back the value.
    static constexpr int settlePolls = 300;

    PasteboardInsertionService(PasteboardProviding& pasteboard, KeyboardSynthesizing& keyboard,
                               AccessibilityProviding& accessibility, WorkspaceProviding& workspace,
                               Scheduling& scheduler, std::weak_ptr<OwnWriteMarking> monitor = {});

    // Until a monitor is set (or once it is gone) the own writes are simply not announced.
    void setMonitor(std::weak_ptr<OwnWriteMarking> monitor) { monitor_ = std::move(monitor); }

    // A run of pastes: the user's pasteboard is saved before the first write and put back
    // after the last, when the session ends — also when it is abandoned in the middle of a
    // wait. A session that wrote nothing leaves the pasteboard alone. One session at a time
    // holds the pasteboard: a second would save our value as the user's and put it back last.
    // Whatever another program copies meanwhile is the user's newer content and is left.
    class Session {
    public:
        explicit Session(PasteboardInsertionService& service) : service_(service) {}
        ~Session() { restore(); }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        // Pastes `value` into `target` of process `targetProcess` (0: unknown).
        Task<PasteResult> paste(std::string value, Element target, ProcessId targetProcess);
        // Puts the user's content back now (once; later pastes save it again).
        void restore();

    private:
        friend class PasteboardInsertionService;

        PasteboardInsertionService& service_;
        std::optional<std::vector<PasteboardSnapshot>> saved_;
        std::int64_t ownChangeCount_ = 0; // the pasteboard's count right after our last write
        bool ended_ = false;              // put back by endPendingPaste(): writes no more
    };

    // One paste in a session of its own.
    Task<PasteResult> paste(std::string value, Element target, ProcessId targetProcess);
    // Empties a control that takes no direct write with select-all and delete, sent only while
    // it has focus; true once it reads blank.
    Task<bool> clearByKeys(Element target, ProcessId targetProcess);

    // Puts the user's content back now if a paste holds the pasteboard, and lets that paste
    // write nothing more: before quitting, so that the clipboard handed to a clipboard manager
    // is the user's and never a pasted value.
    void endPendingPaste();

    // Whether `target` has keyboard focus and its process's window is in front; moves focus to
    // it first when it lacks it, and waits a bounded time for the move to show.
    Task<bool> awaitFocus(Element target, ProcessId targetProcess);
    // Whether `target` reads back `value` within `polls` polls (the first read is at once).
    Task<bool> awaitValue(Element target, std::string value, int polls);

private:
    bool hasFocus(const Element& target, ProcessId targetProcess);
    // The control's value when it is text.
    std::optional<std::string> text(const Element& target);
    bool readsBlank(const Element& target);
    bool fetchedBy(ProcessId targetProcess, bool& platformCannotTell);
    std::vector<PasteboardSnapshot> snapshot();
    // Puts `snapshots` back unless the pasteboard changed since `ownChangeCount`.
    void restore(const std::vector<PasteboardSnapshot>& snapshots, std::int64_t ownChangeCount);

    PasteboardProviding& pasteboard_;
    KeyboardSynthesizing& keyboard_;
    AccessibilityProviding& accessibility_;
    WorkspaceProviding& workspace_;
    Scheduling& scheduler_;
    std::weak_ptr<OwnWriteMarking> monitor_;
    Session* holder_ = nullptr; // the session whose value is on the pasteboard
};

} // namespace penwright
