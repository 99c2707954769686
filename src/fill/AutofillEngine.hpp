#pragma once

#include "fields/AXFocusedField.hpp"
#include "fields/AXFocusedFieldInspector.hpp"
#include "fields/ScreenOCRService.hpp"
#include "fill/FillOutcome.hpp"
#include "fill/FillTransaction.hpp"
#include "fill/OwnWriteMarking.hpp"
#include "fill/PasteboardInsertionService.hpp"
#include "fill/RankedCandidate.hpp"
#include "model/ClipboardEntry.hpp"
#include "model/Expected.hpp"
#include "model/LearnedMapping.hpp"
#include "model/UserProfile.hpp"
#include "platform/PlatformServices.hpp"
#include "platform/Task.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace penwright {

// The records a fill chooses from; copied in, since a fill may wait while the data changes.
struct FillSources {
    std::vector<UserProfile> profiles;
    Uuid activeProfileID;
    std::vector<ClipboardEntry> clipboard;
    std::vector<LearnedMapping> mappings;
};

// What lets an automatic fill go ahead: the control whose focus started it (its token) and
// whether that focus change followed the user's own key press or click.
struct AutomaticFillPermit {
    std::int64_t elementToken = 0;
    bool followsUserInput = false;
};

// Decides whether a control may be filled, with what, writes it and keeps one level of undo.
// Only blank controls are written; consent and unclassified controls never are (unless a
// learned custom value covers them); Penwright's own windows are never the target.
class AutofillEngine {
public:
    AutofillEngine(PlatformServices services, std::weak_ptr<OwnWriteMarking> clipboardMonitor);

    // One fill or undo at a time: each writes into controls through focus and the shared
    // pasteboard, so one that starts while another runs ends at once with fillInProgress.
    Task<FillOutcome> fillFocusedField(FillSources sources, bool allowOCR, bool isPaused);
    // The fill nobody asked for, after focus landed on a blank field: only into that control,
    // and only where the automatic-fill rules allow (AutomaticFillGate.hpp). Absent when it
    // may not run: nothing was attempted, so there is nothing to report.
    Task<std::optional<FillOutcome>> fillFocusedFieldAutomatically(FillSources sources,
                                                                   bool allowOCR, bool isPaused,
                                                                   AutomaticFillPermit permit);
    Task<FillOutcome> fillForm(FillSources sources, bool isPaused);
    // A value the user picked from the Smart Paste list.
    Task<FillOutcome> fillFocusedField(RankedCandidate candidate, bool isPaused);
    Task<FillOutcome> undoLastFill();
    bool canUndo() const { return lastTransaction_.has_value(); }
    bool isFilling() const { return filling_; }

    // The candidates for a control: its learned custom value when it has one, else the
    // standard ranking for its kind now.
    std::vector<RankedCandidate> rankedCandidates(const FocusedFieldSnapshot& snapshot,
                                                  std::span<const UserProfile> profiles,
                                                  const Uuid& activeProfileID,
                                                  std::span<const ClipboardEntry> clipboard) const;
    static std::vector<RankedCandidate> customCandidates(std::string_view key,
                                                         std::span<const UserProfile> profiles,
                                                         const Uuid& activeProfileID);

    // The focused control of another application (else the last one remembered), retyped by a
    // learned mapping when one applies.
    std::optional<FocusedFieldSnapshot> inspectStructure(std::span<const LearnedMapping> mappings);

    AXFocusedFieldInspector& inspector() { return inspector_; }
    PasteboardInsertionService& pasteInsertion() { return pasteInsertion_; }
    const std::optional<AXFocusedField>& lastExternalField() const { return lastExternalField_; }

private:
    // Marks the engine busy for the life of one fill's or undo's coroutine frame, also when
    // the frame is destroyed mid-wait.
    class Busy {
    public:
        explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
        ~Busy() { flag_ = false; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        bool& flag_;
    };

    struct WorkingKind {
        FieldType type = FieldType::unknown;
        std::optional<std::string> customKey;
    };

    std::optional<AXFocusedField> targetField();
    // The field a single fill writes into, or the status that says why there is none.
    Expected<AXFocusedField, FillStatus> singleFillTarget(bool isPaused);
    // Learned mapping, OCR, the safety checks, ranking and the write, for a chosen target.
    Task<FillOutcome> fillTarget(AXFocusedField target, FillSources sources, bool allowOCR);
    bool isPenwright(const std::optional<std::string>& bundleIdentifier);
    static bool isBlank(const std::optional<std::string>& value);

    std::optional<LearnedMapping> learnedMapping(const AXFocusedField& field,
                                                 std::span<const LearnedMapping> mappings) const;
    std::optional<FocusedFieldSnapshot> snapshot(std::optional<AXFocusedField> field,
                                                 std::span<const LearnedMapping> mappings) const;
    WorkingKind workingKind(const AXFocusedField& field,
                            std::span<const LearnedMapping> mappings) const;
    std::vector<RankedCandidate> candidates(const WorkingKind& kind,
                                            const FillSources& sources) const;
    // Whether a control reads back a value written into it (a late direct write, say).
    bool holdsValue(const Element& element, const std::string& value);
    // Whether an undone control reads its value from before the fill again.
    bool holdsPreviousValue(const Element& element, const std::string& previous);
    // Sets the value and waits briefly for the control to show it.
    Task<bool> writeDirectly(const AXFocusedField& field, const std::string& value);
    // Pastes each value into its control, the pasteboard put back once at the end and focus
    // given back to the control that had it; appends a change for every control filled.
    Task<void> pasteInto(std::vector<std::pair<AXFocusedField, std::string>> toPaste, ProcessId pid,
                         Element focusedBefore, std::vector<FillChange>& changes);
    // Direct write, else the paste fallback; records the transaction on success.
    Task<FillOutcome> write(AXFocusedField target, RankedCandidate candidate, FieldType type,
                            bool usedOCR, std::optional<std::string> fieldDisplayName);

    PlatformServices services_;
    AXFocusedFieldInspector inspector_;
    ScreenOCRService ocrService_;
    PasteboardInsertionService pasteInsertion_;
    std::optional<AXFocusedField> lastExternalField_;
    std::optional<FillTransaction> lastTransaction_;
    bool filling_ = false;
};

} // namespace penwright
