#include "fill/AutofillEngine.hpp"

#include "fields/AXReads.hpp"
#include "fields/FieldSemanticDeriver.hpp"
#include "fill/AutomaticFillGate.hpp"
#include "fill/CandidateRanker.hpp"
#include "fill/ValueFormatter.hpp"
#include "fill/ValueReadBack.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <variant>

namespace penwright {
namespace {

// The form fill writes at most this many controls of one window.
constexpr std::size_t formFieldLimit = 80;
// Polls for a direct write to show in the control. Toolkits apply it at once; a control that
// still reads blank after these has ignored it (a browser may report success and change
// nothing), and the paste takes over.
constexpr int directWritePolls = 4;

FillOutcome outcome(FillStatus status, FieldType type = FieldType::unknown) {
    FillOutcome result;
    result.status = status;
    result.fieldType = type;
    return result;
}

} // namespace

AutofillEngine::AutofillEngine(PlatformServices services,
                               std::weak_ptr<OwnWriteMarking> clipboardMonitor)
    : services_(services),
      inspector_(services.accessibility, services.workspace, services.workspace.ownProcessId()),
      ocrService_(services.screenCapture, services.textRecognition),
      pasteInsertion_(services.pasteboard, services.keyboard, services.accessibility,
                      services.workspace, services.scheduler, std::move(clipboardMonitor)) {}

bool AutofillEngine::isBlank(const std::optional<std::string>& value) {
    return unicode::isBlank(value.value_or(""));
}

bool AutofillEngine::isPenwright(const std::optional<std::string>& bundleIdentifier) {
    if (!bundleIdentifier) {
        return false;
    }
    return *bundleIdentifier == services_.workspace.ownBundleIdentifier() ||
           bundleIdentifier->starts_with("com.penwright");
}

std::optional<AXFocusedField> AutofillEngine::targetField() {
    auto focused = inspector_.focusedField();
    if (focused && !isPenwright(focused->applicationBundleIdentifier)) {
        lastExternalField_ = focused;
        return focused;
    }
    if (lastExternalField_) {
        if (auto again = inspector_.inspect(lastExternalField_->element)) {
            lastExternalField_ = again;
            return again;
        }
    }
    return std::nullopt;
}

std::optional<LearnedMapping>
AutofillEngine::learnedMapping(const AXFocusedField& field,
                               std::span<const LearnedMapping> mappings) const {
    if (field.semanticType != FieldType::unknown || field.isSecure()) {
        return std::nullopt;
    }
    const std::string hint = LearnedMapping::normalizeHint(field.metadata);
    if (hint.empty()) {
        return std::nullopt;
    }
    for (const LearnedMapping& mapping : mappings) {
        const bool inScope =
            !mapping.applicationBundleIdentifier ||
            mapping.applicationBundleIdentifier == field.applicationBundleIdentifier;
        if (inScope && !mapping.normalizedHint.empty() &&
            hint.find(mapping.normalizedHint) != std::string::npos) {
            return mapping;
        }
    }
    return std::nullopt;
}

std::optional<FocusedFieldSnapshot>
AutofillEngine::snapshot(std::optional<AXFocusedField> field,
                         std::span<const LearnedMapping> mappings) const {
    if (!field) {
        return std::nullopt;
    }
    const auto mapping = learnedMapping(*field, mappings);
    if (mapping) {
        field->semanticType = mapping->fieldType;
    }
    FocusedFieldSnapshot result = field->snapshot();
    if (mapping) {
        result.customTypeName = mapping->customValueKey;
    }
    return result;
}

std::optional<FocusedFieldSnapshot>
AutofillEngine::inspectStructure(std::span<const LearnedMapping> mappings) {
    auto focused = inspector_.focusedField();
    if (!focused || isPenwright(focused->applicationBundleIdentifier)) {
        return snapshot(lastExternalField_, mappings);
    }
    if (const auto mapping = learnedMapping(*focused, mappings)) {
        focused->semanticType = mapping->fieldType;
    }
    lastExternalField_ = focused;
    return snapshot(focused, mappings);
}

AutofillEngine::WorkingKind
AutofillEngine::workingKind(const AXFocusedField& field,
                            std::span<const LearnedMapping> mappings) const {
    if (const auto mapping = learnedMapping(field, mappings)) {
        return WorkingKind{mapping->fieldType, mapping->customValueKey};
    }
    return WorkingKind{field.semanticType, std::nullopt};
}

std::vector<RankedCandidate> AutofillEngine::customCandidates(std::string_view key,
                                                              std::span<const UserProfile> profiles,
                                                              const Uuid& activeProfileID) {
    return CandidateRanker::customCandidates(key, profiles, activeProfileID);
}

std::vector<RankedCandidate> AutofillEngine::candidates(const WorkingKind& kind,
                                                        const FillSources& sources) const {
    if (kind.customKey) {
        auto custom = customCandidates(*kind.customKey, sources.profiles, sources.activeProfileID);
        if (!custom.empty()) {
            return custom;
        }
    }
    return CandidateRanker::rankedCandidates(kind.type, sources.profiles, sources.activeProfileID,
                                             sources.clipboard, services_.scheduler.now());
}

std::vector<RankedCandidate>
AutofillEngine::rankedCandidates(const FocusedFieldSnapshot& field,
                                 std::span<const UserProfile> profiles, const Uuid& activeProfileID,
                                 std::span<const ClipboardEntry> clipboard) const {
    if (field.customTypeName) {
        return customCandidates(*field.customTypeName, profiles, activeProfileID);
    }
    return CandidateRanker::rankedCandidates(field.semanticType, profiles, activeProfileID,
                                             clipboard, services_.scheduler.now());
}

Expected<AXFocusedField, FillStatus> AutofillEngine::singleFillTarget(bool isPaused) {
    if (isPaused) {
        return unexpected(FillStatus::paused);
    }
    if (!inspector_.isTrusted()) {
        return unexpected(FillStatus::noAccessibility);
    }
    std::optional<AXFocusedField> target = targetField();
    if (!target) {
        return unexpected(FillStatus::noFocusedEditableField);
    }
    // Nothing goes into a password control, whatever its label or the screen says.
    if (target->isSecure()) {
        return unexpected(FillStatus::blockedAction);
    }
    return std::move(*target);
}

Task<FillOutcome> AutofillEngine::fillFocusedField(FillSources sources, bool allowOCR,
                                                   bool isPaused) {
    if (filling_) {
        co_return outcome(FillStatus::fillInProgress);
    }
    const Busy busy(filling_);
    auto target = singleFillTarget(isPaused);
    if (!target) {
        co_return outcome(target.error());
    }
    FillOutcome result = co_await fillTarget(std::move(*target), std::move(sources), allowOCR);
    co_return result;
}

Task<std::optional<FillOutcome>>
AutofillEngine::fillFocusedFieldAutomatically(FillSources sources, bool allowOCR, bool isPaused,
                                              AutomaticFillPermit permit) {
    if (filling_ || isPaused || !inspector_.isTrusted()) {
        co_return std::nullopt;
    }
    const Busy busy(filling_);
    // Only the control whose focus started it: never a remembered one, never one that took the
    // focus since.
    auto target = inspector_.focusedField();
    if (!target || isPenwright(target->applicationBundleIdentifier) || target->isSecure() ||
        target->elementToken != permit.elementToken) {
        co_return std::nullopt;
    }
    const auto front = services_.workspace.frontmostApplication();
    const bool frontmost = front && front->processIdentifier == target->processIdentifier;
    if (automatic_fill::verdict(services_.accessibility.exposure(target->element), target->frame,
                                frontmost,
                                permit.followsUserInput) != automatic_fill::Verdict::allowed) {
        co_return std::nullopt;
    }
    lastExternalField_ = target;
    FillOutcome result = co_await fillTarget(std::move(*target), std::move(sources), allowOCR);
    co_return result;
}

Task<FillOutcome> AutofillEngine::fillTarget(AXFocusedField target, FillSources sources,
                                             bool allowOCR) {
    WorkingKind kind = workingKind(target, sources.mappings);
    bool usedOCR = false;
    if (!kind.customKey && kind.type == FieldType::unknown && allowOCR && target.frame) {
        const Rect frame = *target.frame;
        const std::optional<std::string> text = co_await ocrService_.recognizeText(frame);
        if (text) {
            kind.type = FieldSemanticDeriver::derive(std::nullopt, std::nullopt, std::nullopt,
                                                     std::string_view(*text));
            usedOCR = kind.type != FieldType::unknown;
        }
    }

    if (kind.type == FieldType::consent) {
        FillOutcome blocked = outcome(FillStatus::blockedAction, FieldType::consent);
        blocked.usedOCR = usedOCR;
        co_return blocked;
    }
    if (!kind.customKey && kind.type == FieldType::unknown) {
        co_return outcome(FillStatus::unknownField);
    }
    if (!isBlank(target.currentValue)) {
        co_return outcome(FillStatus::fieldAlreadyHasValue, kind.type);
    }

    const auto ranked = candidates(kind, sources);
    if (ranked.empty()) {
        FillOutcome none = outcome(FillStatus::noCandidate, kind.type);
        none.fieldDisplayName = kind.customKey;
        co_return none;
    }
    FillOutcome result =
        co_await write(std::move(target), ranked.front(), kind.type, usedOCR, kind.customKey);
    co_return result;
}

Task<FillOutcome> AutofillEngine::fillFocusedField(RankedCandidate candidate, bool isPaused) {
    if (filling_) {
        co_return outcome(FillStatus::fillInProgress, candidate.fieldType);
    }
    const Busy busy(filling_);
    auto target = singleFillTarget(isPaused);
    if (!target) {
        co_return outcome(target.error());
    }
    if (!isBlank(target->currentValue)) {
        co_return outcome(FillStatus::fieldAlreadyHasValue, candidate.fieldType);
    }
    // A pick from the full list may have been ranked for another kind: the control's own
    // classification protects it too.
    if (candidate.fieldType == FieldType::consent || target->semanticType == FieldType::consent) {
        co_return outcome(FillStatus::blockedAction, FieldType::consent);
    }
    const FieldType type = candidate.fieldType;
    FillOutcome result =
        co_await write(std::move(*target), std::move(candidate), type, false, std::nullopt);
    co_return result;
}

bool AutofillEngine::holdsValue(const Element& element, const std::string& value) {
    const auto read = ax_reads::valueText(services_.accessibility, element, AXAttribute::value);
    return read && holdsWrittenValue(*read, value);
}

bool AutofillEngine::holdsPreviousValue(const Element& element, const std::string& previous) {
    // Some controls report a write as done and keep what they had: only a read tells.
    const auto read = services_.accessibility.attribute(element, AXAttribute::value);
    if (!read) {
        return false;
    }
    const auto* text = std::get_if<std::string>(&*read);
    if (text == nullptr) {
        return true; // a check box's state: its action was done
    }
    return unicode::isBlank(previous) ? unicode::isBlank(*text)
                                      : holdsWrittenValue(*text, previous);
}

Task<bool> AutofillEngine::writeDirectly(const AXFocusedField& field, const std::string& value) {
    if (!services_.accessibility.setValue(field.element, value)) {
        co_return false;
    }
    const bool landed = co_await pasteInsertion_.awaitValue(field.element, value, directWritePolls);
    co_return landed;
}

Task<FillOutcome> AutofillEngine::write(AXFocusedField target, RankedCandidate candidate,
                                        FieldType type, bool usedOCR,
                                        std::optional<std::string> fieldDisplayName) {
    const std::string value = ValueFormatter::format(candidate.value, type, target.metadata);
    bool written = co_await writeDirectly(target, value);
    if (!written) {
        const PasteResult pasted =
            co_await pasteInsertion_.paste(value, target.element, target.processIdentifier);
        if (pasted == PasteResult::notFocused) {
            co_return outcome(FillStatus::noFocusedEditableField);
        }
        if (pasted == PasteResult::busy) {
            co_return outcome(FillStatus::fillInProgress, type);
        }
        written = pasted == PasteResult::pasted ||
                  (pasted == PasteResult::notBlank && holdsValue(target.element, value));
    }

    FillOutcome result = outcome(written ? FillStatus::filled : FillStatus::insertionFailed, type);
    result.source = candidate.source;
    result.sourceName = candidate.sourceName;
    result.usedOCR = usedOCR;
    result.fieldDisplayName = std::move(fieldDisplayName);
    if (written) {
        result.filledCount = 1;
        lastTransaction_ = FillTransaction{
            Uuid::random(),
            services_.scheduler.now(),
            {FillChange{target.element, target.currentValue.value_or("")}},
        };
    }
    co_return result;
}

Task<FillOutcome> AutofillEngine::fillForm(FillSources sources, bool isPaused) {
    if (filling_) {
        co_return outcome(FillStatus::fillInProgress);
    }
    const Busy busy(filling_);
    if (isPaused) {
        co_return outcome(FillStatus::paused);
    }
    if (!inspector_.isTrusted()) {
        co_return outcome(FillStatus::noAccessibility);
    }
    ProcessId pid = 0;
    const auto target = targetField();
    if (target) {
        pid = target->processIdentifier;
    } else if (const auto frontmost = services_.workspace.frontmostApplication()) {
        pid = frontmost->processIdentifier;
    }
    const auto fields = inspector_.editableFields(pid, formFieldLimit);
    if (fields.empty()) {
        co_return outcome(FillStatus::noFocusedEditableField);
    }

    std::vector<FillChange> changes;
    // Controls that took no direct write, with their values, to be pasted into afterwards.
    std::vector<std::pair<AXFocusedField, std::string>> toPaste;
    // One application either applies direct writes or ignores them all (browsers): once one
    // is ignored, the rest go straight to the paste.
    bool directWritesLand = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const AXFocusedField& field = fields[i];
        if (field.isSecure()) {
            continue;
        }
        const WorkingKind kind = workingKind(field, sources.mappings);
        if (!kind.customKey && isBlockedFromAutomaticFill(kind.type)) {
            continue;
        }
        if (!isBlank(field.currentValue)) {
            continue;
        }
        const auto ranked = candidates(kind, sources);
        if (ranked.empty()) {
            continue;
        }
        std::string value = ValueFormatter::format(ranked.front().value, kind.type, field.metadata);
        bool written = false;
        if (directWritesLand) {
            written = co_await writeDirectly(fields[i], value);
        }
        if (written) {
            changes.push_back(FillChange{fields[i].element, fields[i].currentValue.value_or("")});
            continue;
        }
        directWritesLand = false;
        toPaste.emplace_back(fields[i], std::move(value));
    }
    if (!toPaste.empty()) {
        Element focusedBefore;
        if (target) {
            focusedBefore = target->element;
        }
        co_await pasteInto(std::move(toPaste), pid, std::move(focusedBefore), changes);
    }

    if (changes.empty()) {
        co_return outcome(FillStatus::noCandidate);
    }
    FillOutcome result = outcome(FillStatus::filledForm);
    result.filledCount = static_cast<std::int64_t>(changes.size());
    lastTransaction_ =
        FillTransaction{Uuid::random(), services_.scheduler.now(), std::move(changes)};
    co_return result;
}

Task<void> AutofillEngine::pasteInto(std::vector<std::pair<AXFocusedField, std::string>> toPaste,
                                     ProcessId pid, Element focusedBefore,
                                     std::vector<FillChange>& changes) {
    // Pasting moves keyboard focus from control to control: only in the window the user is in.
    const auto front = services_.workspace.frontmostApplication();
    if (pid <= 0 || !front || front->processIdentifier != pid) {
        co_return;
    }
    PasteboardInsertionService::Session session(pasteInsertion_);
    for (std::size_t i = 0; i < toPaste.size(); ++i) {
        const AXFocusedField& field = toPaste[i].first;
        const std::string& value = toPaste[i].second;
        const FillChange change{field.element, field.currentValue.value_or("")};
        const PasteResult pasted = co_await session.paste(value, change.element, pid);
        if (pasted == PasteResult::pasted ||
            (pasted == PasteResult::notBlank && holdsValue(change.element, value))) {
            changes.push_back(change);
        } else if (pasted == PasteResult::notFocused || pasted == PasteResult::busy) {
            // Focus went elsewhere (the user moved on), or another run holds the pasteboard:
            // stop sending keys.
            break;
        }
    }
    session.restore();
    // Awaited, so that the next fill or undo does not act on a focus state still in flux.
    if (focusedBefore) {
        co_await pasteInsertion_.awaitFocus(std::move(focusedBefore), pid);
    }
}

Task<FillOutcome> AutofillEngine::undoLastFill() {
    // An undo types into controls too, and must not empty one a running fill is writing.
    if (filling_) {
        co_return outcome(FillStatus::fillInProgress);
    }
    const Busy busy(filling_);
    if (!lastTransaction_) {
        co_return outcome(FillStatus::nothingToUndo);
    }
    // A copy: another fill may replace the transaction while this one waits.
    const FillTransaction transaction = *lastTransaction_;
    const Element focusedBefore = services_.accessibility.focusedElement();
    std::int64_t restored = 0;
    bool movedFocus = false;
    for (auto it = transaction.changes.rbegin(); it != transaction.changes.rend(); ++it) {
        if (services_.accessibility.setValue(it->element, it->previousValue) &&
            holdsPreviousValue(it->element, it->previousValue)) {
            ++restored;
            continue;
        }
        // Controls that take no direct write (browsers) were filled by a paste, and are
        // emptied the same way, through the keyboard. Every filled control was blank before.
        if (!unicode::isBlank(it->previousValue)) {
            continue;
        }
        movedFocus = movedFocus || !services_.accessibility.isFocused(it->element);
        const bool cleared = co_await pasteInsertion_.clearByKeys(
            it->element, services_.accessibility.processId(it->element));
        if (cleared) {
            ++restored;
        }
    }
    const ProcessId focusedProcess =
        focusedBefore ? services_.accessibility.processId(focusedBefore) : 0;
    if (movedFocus && focusedProcess > 0 && focusedProcess != services_.workspace.ownProcessId()) {
        co_await pasteInsertion_.awaitFocus(focusedBefore, focusedProcess);
    }

    const bool complete = restored == static_cast<std::int64_t>(transaction.changes.size());
    FillOutcome result = outcome(complete ? FillStatus::undone : FillStatus::insertionFailed);
    result.filledCount = restored;
    if (complete && lastTransaction_ && lastTransaction_->id == transaction.id) {
        lastTransaction_.reset();
    }
    co_return result;
}

} // namespace penwright
