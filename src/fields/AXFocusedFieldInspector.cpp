/*
 * Turns accessibility elements of other applications into AXFocusedField records, either for the
 * focused element or for the fields in an application's window. inspect first checks that an
 * element counts as a field by role and editability, and only then makes the costlier reads:
 * descriptive attributes, nearby labels, value, frame and owning application. editableFields first
 * asks the platform to search the window for field roles and puts the result in breadth-first
 * order. When that search is unavailable it walks the window breadth-first itself, within the
 * caller's limit and the visit and child caps. Every entry point returns nothing while
 * accessibility permission is missing.
 */
#include "fields/AXFocusedFieldInspector.hpp"

#include "fields/AXReads.hpp"
#include "fields/BreadthFirstOrder.hpp"
#include "fields/ControlRoles.hpp"
#include "fields/FieldSemanticDeriver.hpp"
#include "fields/NearbyLabels.hpp"
#include "fields/TextClassifier.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace penwright {

namespace {

// Every present piece normalised; empty results and exact repeats of an earlier piece dropped.
std::string joinedMetadata(std::initializer_list<const std::optional<std::string>*> pieces) {
    // Pieces are taken in the order given and only the first copy of a repeat is kept: normalised
    // forms A, B, A join as "A | B".
    std::vector<std::string> kept;
    for (const auto* piece : pieces) {
        if (!piece->has_value()) {
            continue;
        }
        std::string normalized = TextClassifier::normalize(**piece);
        // Only a handful of pieces are passed in, so a linear search for repeats is enough.
        if (normalized.empty() || std::find(kept.begin(), kept.end(), normalized) != kept.end()) {
            continue;
        }
        kept.push_back(std::move(normalized));
    }
    std::string joined;
    for (const auto& text : kept) {
        if (!joined.empty()) {
            joined += " | ";
        }
        joined += text;
    }
    return joined;
}

// The texts joined with single spaces, as they are; absent when there are none.
std::optional<std::string> joinedTexts(const std::vector<std::string>& texts) {
    // Absent rather than empty, so joinedMetadata skips it instead of normalising an empty text.
    if (texts.empty()) {
        return std::nullopt;
    }
    std::string joined = texts.front();
    for (std::size_t i = 1; i < texts.size(); ++i) {
        joined.push_back(' ');
        joined += texts[i];
    }
    return joined;
}

} // namespace

// Delegates with the workspace's own process id, so the inspector's own windows are excluded from
// editableFields.
AXFocusedFieldInspector::AXFocusedFieldInspector(AccessibilityProviding& accessibility,
                                                 WorkspaceProviding& workspace)
    : AXFocusedFieldInspector(accessibility, workspace, workspace.ownProcessId()) {}

AXFocusedFieldInspector::AXFocusedFieldInspector(AccessibilityProviding& accessibility,
                                                 WorkspaceProviding& workspace,
                                                 ProcessId ownProcessId)
    : accessibility_(accessibility), workspace_(workspace), ownProcessId_(ownProcessId) {}

bool AXFocusedFieldInspector::isTrusted() const {
    return accessibility_.isTrusted();
}

bool AXFocusedFieldInspector::requestTrustPrompt() const {
    return accessibility_.requestTrust();
}

std::optional<AXFocusedField> AXFocusedFieldInspector::focusedField() const {
    // Without permission nothing is read at all.
    if (!accessibility_.isTrusted()) {
        return std::nullopt;
    }
    const Element focused = accessibility_.focusedElement();
    if (!focused) {
        return std::nullopt;
    }
    // A focused element that is not accepted as a field also gives nothing.
    return inspect(focused);
}

std::vector<AXFocusedField> AXFocusedFieldInspector::editableFields(ProcessId pid,
                                                                    std::size_t limit) const {
    std::vector<AXFocusedField> fields;
    // A non-positive pid is not a process. An ownProcessId_ of 0 means no process is excluded.
    if (!accessibility_.isTrusted() || pid <= 0 || (ownProcessId_ != 0 && pid == ownProcessId_)) {
        return fields;
    }
    const Element application = accessibility_.applicationElement(pid);
    if (!application) {
        return fields;
    }
    // The focused window is preferred, and the main window is used when there is none.
    auto window = copyAttribute(application, AXAttribute::focusedWindow);
    if (!window) {
        window = copyAttribute(application, AXAttribute::mainWindow);
    }
    // The attribute may hold another kind of value or a null element; both end the search with no
    // fields.
    const auto* root = window ? std::get_if<Element>(&*window) : nullptr;
    if (root == nullptr || !*root) {
        return fields;
    }

    // One search of the application, where it can be searched, finds the few elements worth
    // inspecting; otherwise every element is read in turn (thousands of round trips in a browser).
    if (auto found = searchedFields(*root, limit)) {
        // A search that ran but found no fields is final. Only an absent result falls back to the
        // element-by-element walk.
        return std::move(*found);
    }
    // The queue starts at the window, so controls nearer the top of the hierarchy are inspected
    // first.
    std::deque<Element> queue{*root};
    std::size_t visited = 0;
    // Stops at whichever comes first: no elements left, `limit` fields collected, or
    // maxVisitedElements elements read. A limit of 0 returns nothing.
    while (!queue.empty() && fields.size() < limit && visited < maxVisitedElements) {
        const Element element = std::move(queue.front());
        queue.pop_front();
        ++visited;
        if (auto field = inspect(element)) {
            fields.push_back(std::move(*field));
        }
        // Children are queued even when the element itself is not a field, since containers hold
        // the fields.
        const auto children = copyAttribute(element, AXAttribute::children);
        if (const auto* list = children ? std::get_if<std::vector<Element>>(&*children) : nullptr) {
            // Only the first maxChildrenPerElement children are queued; later siblings are never
            // visited.
            const std::size_t count = std::min(list->size(), maxChildrenPerElement);
            queue.insert(queue.end(), list->begin(),
                         list->begin() + static_cast<std::ptrdiff_t>(count));
        }
    }
    return fields;
}

std::optional<std::vector<AXFocusedField>>
AXFocusedFieldInspector::searchedFields(const Element& root, std::size_t limit) const {
    // The roles searched for are the text field roles plus the password role, the roles
    // isAcceptedAsField accepts on their own.
    std::array<std::string_view, textFieldRoles.size() + 1> roles{};
    std::ranges::copy(textFieldRoles, roles.begin());
    roles.back() = secureTextFieldRole;
    const auto found = accessibility_.fieldCandidates(root, roles);
    if (!found) {
        return std::nullopt;
    }
    // An absent ordering makes editableFields fall back to its own walk, just as an absent search
    // does.
    const auto ordered =
        breadthFirstOrder(accessibility_, root, *found, maxChildrenPerElement, maxSearchDepth);
    if (!ordered) {
        return std::nullopt;
    }
    // The walk takes the window itself first; the search looks only below it.
    std::vector<AXFocusedField> fields;
    // Index 0 stands for the root and index i for ordered element i - 1, so i runs up to size()
    // inclusive. With three ordered elements, i goes from 0 to 3 and inspects the window plus all
    // three. The window counts toward maxVisitedElements.
    for (std::size_t i = 0; i <= ordered->size() && fields.size() < limit && i < maxVisitedElements;
         ++i) {
        if (auto field = inspect(i == 0 ? root : (*ordered)[i - 1])) {
            fields.push_back(std::move(*field));
        }
    }
    return fields;
}

std::optional<AXFocusedField> AXFocusedFieldInspector::inspect(const Element& element) const {
    if (!element) {
        return std::nullopt;
    }
    // Acceptance only needs the role and editability, so it is decided before the costlier
    // reads; the window search rejects most elements here.
    std::string role = stringAttribute(element, AXAttribute::role).value_or("");
    const bool isEditable = accessibility_.isValueSettable(element);
    if (!isAcceptedAsField(element, role, isEditable)) {
        return std::nullopt;
    }

    const auto title = stringAttribute(element, AXAttribute::title);
    const auto description = stringAttribute(element, AXAttribute::description);
    const auto placeholder = stringAttribute(element, AXAttribute::placeholder);
    const auto help = stringAttribute(element, AXAttribute::help);
    const auto roleDescription = stringAttribute(element, AXAttribute::roleDescription);
    const auto identifier = stringAttribute(element, AXAttribute::identifier);
    auto frame = frameAttribute(element);
    // The nearby labels are found before the frame may be dropped below, so they are located by
    // the frame in either case.
    const NearbyLabels::Texts nearbyTexts = NearbyLabels(accessibility_).find(element, frame);
    const auto nearby = joinedTexts(nearbyTexts.texts);

    AXFocusedField field;
    field.element = element;
    field.role = std::move(role);
    field.metadata = joinedMetadata(
        {&title, &description, &placeholder, &help, &roleDescription, &identifier, &nearby});
    // Each nearby text is asked on its own, the control's own label first.
    std::vector<std::string_view> context;
    for (const auto* piece : {&help, &identifier}) {
        if (*piece) {
            context.emplace_back(**piece);
        }
    }
    // A control with a label of its own is never typed by the label of another row, even when
    // its own says nothing Penwright knows ("Username"): that would fill in the wrong value.
    const std::size_t asked =
        nearbyTexts.hasOwnLabel ? nearbyTexts.ownCount : nearbyTexts.texts.size();
    // With hasOwnLabel set, only the first ownCount texts are asked. For example, with three texts
    // and ownCount 1, only the control's own label joins help and identifier.
    context.insert(context.end(), nearbyTexts.texts.begin(),
                   nearbyTexts.texts.begin() + static_cast<std::ptrdiff_t>(asked));
    // The views point into the optionals above, which live until inspect returns, past the
    // derivation call that uses them.
    auto view = [](const std::optional<std::string>& text) -> std::optional<std::string_view> {
        if (!text) {
            return std::nullopt;
        }
        return std::string_view(*text);
    };
    // A password control keeps the unknown type and its value is never read.
    if (!field.isSecure()) {
        field.semanticType = FieldSemanticDeriver::deriveFromPieces(view(title), view(description),
                                                                    view(placeholder), context);
        field.currentValue = valueString(element, AXAttribute::value);
    }
    // The nearby labels were found by the frame either way; the field keeps it only as a place
    // on the screen, which the panel and the screen reading go by.
    if (accessibility_.framesAreScreenPositions()) {
        field.frame = std::move(frame);
    }
    field.isEditable = isEditable;

    // The owning application is looked up by the element's own process. When that pid is not
    // positive, owningApplication falls back to the frontmost application.
    const ProcessId pid = accessibility_.processId(element);
    if (const auto application = owningApplication(pid)) {
        field.applicationName = application->localizedName;
        field.applicationBundleIdentifier = application->bundleIdentifier;
    }
    field.processIdentifier = pid;
    field.elementToken = accessibility_.token(element);
    return field;
}

bool AXFocusedFieldInspector::isAcceptedAsField(const Element& element, const std::string& role,
                                                bool isEditable) const {
    // Accepted when the value is settable or the role is a text field role or the password role.
    // Failing those, the editable attribute decides.
    if (isEditable || isOneOf(textFieldRoles, role) || role == secureTextFieldRole) {
        return true;
    }
    const auto editable = copyAttribute(element, AXAttribute::editable);
    const auto* flag = editable ? std::get_if<bool>(&*editable) : nullptr;
    // A missing editable attribute, or one that is not a boolean, rejects the element.
    return flag != nullptr && *flag;
}

std::optional<RunningApplication> AXFocusedFieldInspector::owningApplication(ProcessId pid) const {
    // A positive pid names the running application directly. Otherwise the frontmost application
    // stands in as the owner.
    return pid > 0 ? workspace_.runningApplication(pid) : workspace_.frontmostApplication();
}

// ---- readers ----

std::optional<AttributeValue> AXFocusedFieldInspector::copyAttribute(const Element& element,
                                                                     AXAttribute attribute) const {
    // The readers below pass straight through to the accessibility provider or the shared ax_reads
    // helpers, so every attribute read goes through one place.
    return accessibility_.attribute(element, attribute);
}

std::optional<std::string> AXFocusedFieldInspector::stringAttribute(const Element& element,
                                                                    AXAttribute attribute) const {
    return ax_reads::string(accessibility_, element, attribute);
}

std::optional<std::string> AXFocusedFieldInspector::valueString(const Element& element,
                                                                AXAttribute attribute) const {
    return ax_reads::valueText(accessibility_, element, attribute);
}

std::optional<Rect> AXFocusedFieldInspector::frameAttribute(const Element& element) const {
    return accessibility_.frame(element);
}

} // namespace penwright
