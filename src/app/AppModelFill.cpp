/*
 * Fill flows of AppModel: manual field fill, form fill, automatic fill on focus change, Smart
 * Paste, undo, and learned mappings. Each fill checks onboarding, hands engine_ a FillSources view
 * of data_, and passes the result to handle, which records the outcome and activity, applies
 * retention, persists, may show a toast and re-inspects focus. refreshFocusedField fingerprints
 * the focused control; a new fingerprint cancels any pending automatic fill and may spawn another.
 * That fill sleeps first and then checks that the fingerprint is still current. The start* and
 * undo methods only spawn coroutines into tasks_.
 */
#include "app/AppModel.hpp"
#include "app/SmartPasteCandidates.hpp"
#include "fields/TextClassifier.hpp"
#include "fill/AutomaticFillGate.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <cmath>

namespace penwright {

FillSources AppModel::fillSources() const {
    // Built fresh from data_ at each call, so every fill sees the current profiles, clipboard and
    // mappings.
    return FillSources{data_.profiles, data_.activeProfileID, data_.clipboard,
                       data_.learnedMappings};
}

void AppModel::insertActivity(ActivityAction action, FieldType type,
                              std::optional<CandidateSource> source,
                              std::optional<std::string> applicationName, std::string result) {
    // Inserted at the front, which keeps the activity list newest first.
    data_.activity.insert(data_.activity.begin(),
                          ActivityRecord{Uuid::random(), scheduler_.now(), action, type, source,
                                         std::move(applicationName), std::move(result)});
}

Task<void> AppModel::fillFocusedField() {
    if (!data_.onboardingCompleted) {
        lastOutcome_ = FillOutcome{FillStatus::onboardingRequired};
        notify(ModelChange::lastOutcome);
        co_return;
    }
    // OCR is offered only when the setting is on and screen recording is ready.
    const bool allowOCR = data_.settings.useOCRFallback && permissions_.screenRecordingReady();
    const FillOutcome outcome =
        co_await engine_.fillFocusedField(fillSources(), allowOCR, data_.settings.isPaused);
    handle(outcome);
}

Task<void> AppModel::fillForm() {
    if (!data_.onboardingCompleted) {
        lastOutcome_ = FillOutcome{FillStatus::onboardingRequired};
        notify(ModelChange::lastOutcome);
        co_return;
    }
    const FillOutcome outcome = co_await engine_.fillForm(fillSources(), data_.settings.isPaused);
    handle(outcome);
}

void AppModel::startFillFocusedField() {
    tasks_.spawn(fillFocusedField());
}
void AppModel::startFillForm() {
    tasks_.spawn(fillForm());
}

void AppModel::handle(const FillOutcome& outcome) {
    // automaticFill reads this time through followsUserInput to tell input from a fill apart from
    // the user's own.
    lastFillEndedAt_ = scheduler_.elapsedSeconds();
    lastOutcome_ = outcome;
    notify(ModelChange::lastOutcome);
    // Only filled and filledForm count as fills; every other status is recorded as skipped.
    const bool filled =
        outcome.status == FillStatus::filled || outcome.status == FillStatus::filledForm;
    insertActivity(filled ? ActivityAction::filled : ActivityAction::skipped, outcome.fieldType,
                   outcome.source, focusedField_ ? focusedField_->applicationName : std::nullopt,
                   outcome.detail());
    applyRetention(scheduler_.now());
    persist();
    if (filled && data_.settings.showFillConfirmation) {
        // The toast's undo callback captures this and spawns undoLastFill through undo().
        toast_.show(outcome, [this] { undo(); });
    }
    // Re-inspects focus because the fill may have changed the field's value or moved focus.
    refreshFocusedField();
}

void AppModel::undo() {
    tasks_.spawn(undoLastFill());
}

Task<void> AppModel::undoLastFill() {
    // Type and source are read before the await because the await overwrites lastOutcome_.
    const FieldType type = lastOutcome_.fieldType;
    const std::optional<CandidateSource> source = lastOutcome_.source;
    lastOutcome_ = co_await engine_.undoLastFill();
    lastFillEndedAt_ = scheduler_.elapsedSeconds(); // it may have typed
    notify(ModelChange::lastOutcome);
    insertActivity(lastOutcome_.status == FillStatus::undone ? ActivityAction::undone
                                                             : ActivityAction::skipped,
                   type, source, std::nullopt, std::string(message(lastOutcome_.status)));
    applyRetention(scheduler_.now());
    persist();
}

std::string AppModel::focusFingerprint(const FocusedFieldSnapshot& snapshot) {
    // Example: bundle id "a", role "r", metadata "m", frame (10.7, 20.2, 100.9, 30) and token 5
    // give "a|r|m|10,20,100,30|5". trunc drops fractions, so sub-pixel moves do not change the
    // fingerprint; a missing bundle id leaves the first segment empty.
    std::string frame = "no-frame";
    if (snapshot.frame) {
        auto whole = [](double value) {
            return std::to_string(static_cast<long long>(std::trunc(value)));
        };
        const Rect& f = *snapshot.frame;
        frame = whole(f.x) + "," + whole(f.y) + "," + whole(f.width) + "," + whole(f.height);
    }
    return snapshot.applicationBundleIdentifier.value_or("") + "|" + snapshot.role + "|" +
           snapshot.metadata + "|" + frame + "|" + std::to_string(snapshot.elementToken);
}

void AppModel::refreshFocusedField() {
    // While not onboarded or paused, nothing is inspected and focusedField_ keeps its old value.
    if (!data_.onboardingCompleted || isPaused()) {
        return;
    }
    focusedField_ = engine_.inspectStructure(data_.learnedMappings);
    notify(ModelChange::focusedField);
    // An empty inspection leaves lastFocusFingerprint_ unchanged, so focus returning to the same
    // field is not treated as new.
    if (!focusedField_) {
        return;
    }
    const std::string fingerprint = focusFingerprint(*focusedField_);
    // The same field reported again keeps any pending automatic fill running.
    if (fingerprint == lastFocusFingerprint_) {
        return;
    }
    lastFocusFingerprint_ = fingerprint;
    // Any earlier pending fill is cancelled before a new one may start, so at most one automatic
    // fill waits from here.
    cancelAutomaticFill();

    const FocusedFieldSnapshot& field = *focusedField_;
    const auto frontmost = env_.services.workspace.frontmostApplication();
    // The application counts as frontmost when either its process id or its bundle id matches.
    const bool ownApplicationActive =
        frontmost && (frontmost->processIdentifier == env_.services.workspace.ownProcessId() ||
                      frontmost->bundleIdentifier == env_.services.workspace.ownBundleIdentifier());
    const bool ownWindow = field.applicationBundleIdentifier &&
                           field.applicationBundleIdentifier->starts_with("com.penwright");
    // Only a blank, autofillable field in another application is filled automatically, and only
    // when the setting is on.
    if (data_.settings.automaticFocusedFieldFill && !field.hasValue && field.isAutofillable() &&
        !ownWindow && !ownApplicationActive) {
        // Each attempt gets its own Cancellation; keeping it in automaticFillTask_ lets
        // cancelAutomaticFill stop it.
        automaticFillTask_ = Cancellation::make();
        tasks_.spawn(
            automaticFill(fingerprint, automaticFillTask_,
                          AutomaticFocus{field.elementToken, scheduler_.elapsedSeconds()}));
    }
}

Task<void> AppModel::automaticFill(std::string fingerprint,
                                   std::shared_ptr<Cancellation> cancellation,
                                   AutomaticFocus focus) {
    co_await sleepFor(scheduler_, automaticFillDelay, cancellation);
    // After the delay, the fill is dropped if it was cancelled, if focus moved to another field,
    // or if onboarding is no longer complete.
    if (cancellation->isCancelled() || lastFocusFingerprint_ != fingerprint ||
        !data_.onboardingCompleted) {
        co_return;
    }
    // Focus that lands during another fill (often moved there by it) asked for nothing.
    if (engine_.isFilling()) {
        co_return;
    }
    // Asked now, not when the focus came: the input it followed may be reported after it.
    const AutomaticFillPermit permit{
        focus.elementToken,
        automatic_fill::followsUserInput(env_.userInput, focus.seenAt, lastFillEndedAt_)};
    const bool allowOCR = data_.settings.useOCRFallback && permissions_.screenRecordingReady();
    const auto outcome = co_await engine_.fillFocusedFieldAutomatically(
        fillSources(), allowOCR, data_.settings.isPaused, permit);
    // An empty result means the engine declined, so nothing is recorded or persisted.
    if (outcome) {
        handle(*outcome);
    }
}

void AppModel::showSmartPaste() {
    if (!data_.onboardingCompleted) {
        lastOutcome_ = FillOutcome{FillStatus::onboardingRequired};
        notify(ModelChange::lastOutcome);
        return;
    }
    if (isPaused()) {
        // Paused goes through handle, so it is logged as a skipped fill and persisted.
        handle(FillOutcome{FillStatus::paused});
        return;
    }
    // A failed inspection keeps the previous focusedField_ rather than clearing it, and the panel
    // is shown with that.
    if (auto snapshot = engine_.inspectStructure(data_.learnedMappings)) {
        focusedField_ = std::move(snapshot);
        notify(ModelChange::focusedField);
    }
    env_.smartPaste.show(smartPasteCandidates(focusedField_, data_, scheduler_.now()),
                         focusedField_, data_.settings.maskSensitiveValues,
                         [this](RankedCandidate candidate) {
                             // The pick callback captures this and fills through its own
                             // coroutine, so the panel does not wait for the fill.
                             tasks_.spawn(fillChosenCandidate(std::move(candidate)));
                         });
}

Task<void> AppModel::fillChosenCandidate(RankedCandidate candidate) {
    const FillOutcome outcome =
        co_await engine_.fillFocusedField(std::move(candidate), data_.settings.isPaused);
    handle(outcome);
}

// ---- learned mappings ----

void AppModel::addLearnedMapping(std::string_view hint, FieldType fieldType,
                                 std::optional<std::string> applicationBundleIdentifier) {
    const std::string normalized = TextClassifier::normalize(hint);
    // Hints that normalize to nothing, and types blocked from automatic fill, are ignored.
    if (normalized.empty() || isBlockedFromAutomaticFill(fieldType)) {
        return;
    }
    // Lowercasing the key makes hints that differ only in case share one mapping.
    const std::string key = unicode::lowercased(normalized);
    // Removing a mapping with the same hint and application first keeps at most one per pair; two
    // absent bundle ids count as equal.
    std::erase_if(data_.learnedMappings, [&](const LearnedMapping& mapping) {
        return mapping.normalizedHint == key &&
               mapping.applicationBundleIdentifier == applicationBundleIdentifier;
    });
    // Newest mappings go to the front of the list.
    data_.learnedMappings.insert(data_.learnedMappings.begin(),
                                 LearnedMapping(Uuid::random(), key, fieldType,
                                                std::move(applicationBundleIdentifier),
                                                scheduler_.now(), 0, std::nullopt));
    insertActivity(ActivityAction::learned, fieldType, std::nullopt,
                   focusedField_ ? focusedField_->applicationName : std::nullopt,
                   "Local field mapping added");
    applyRetention(scheduler_.now());
    persist();
    // Re-inspects the focused field with the new mappings so focusedField_ reflects them at once.
    refreshFocusedField();
}

void AppModel::addCustomLearnedMapping(std::string_view hint, std::string_view customValueKey,
                                       std::optional<std::string> applicationBundleIdentifier) {
    const std::string normalized = TextClassifier::normalize(hint);
    // Surrounding whitespace is trimmed from the custom key, so "  email " and "email" name the
    // same value.
    const std::string key = unicode::trimmed(customValueKey);
    if (normalized.empty() || key.empty()) {
        return;
    }
    // A custom mapping is accepted only when at least one profile holds a non-blank value under
    // that key.
    const bool someProfileHasIt =
        std::any_of(data_.profiles.begin(), data_.profiles.end(), [&](const UserProfile& p) {
            const auto it = p.customValues.find(key);
            return it != p.customValues.end() && !unicode::isBlank(it->second);
        });
    if (!someProfileHasIt) {
        return;
    }
    const std::string hintKey = unicode::lowercased(normalized);
    std::erase_if(data_.learnedMappings, [&](const LearnedMapping& mapping) {
        return mapping.normalizedHint == hintKey &&
               mapping.applicationBundleIdentifier == applicationBundleIdentifier;
    });
    data_.learnedMappings.insert(data_.learnedMappings.begin(),
                                 LearnedMapping(Uuid::random(), hintKey, FieldType::unknown,
                                                std::move(applicationBundleIdentifier),
                                                scheduler_.now(), 0, key));
    insertActivity(ActivityAction::learned, FieldType::unknown, std::nullopt,
                   focusedField_ ? focusedField_->applicationName : std::nullopt,
                   "Local custom field mapping added");
    applyRetention(scheduler_.now());
    persist();
    refreshFocusedField();
}

void AppModel::deleteLearnedMapping(const Uuid& id) {
    // An unknown id removes nothing, but the data is still persisted.
    std::erase_if(data_.learnedMappings,
                  [&](const LearnedMapping& mapping) { return mapping.id == id; });
    persist();
}

void AppModel::resetLearnedMappings() {
    data_.learnedMappings.clear();
    persist();
}

} // namespace penwright
