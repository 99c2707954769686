#pragma once

#include "platform/Accessibility.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace penwright::sim {

class SimApplication;

// What a test says about a control; every field has a sensible default for a text field.
struct ElementSpec {
    std::string role = "AXTextField";
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> placeholder;
    std::optional<std::string> help;
    std::optional<std::string> roleDescription;
    std::optional<std::string> identifier;
    std::optional<std::variant<std::string, double>> value;
    std::optional<bool> editable;
    std::optional<Rect> frame;
    bool settable = true;
    bool showing = true; // drawn on the screen
    bool visible = true; // not hidden
};

// A control in a simulated application's accessible tree.
class SimElement final : public AccessibleElement, public std::enable_shared_from_this<SimElement> {
public:
    SimElement(ElementSpec attributes, SimApplication* application, std::int64_t token);

    ElementSpec attributes;
    // Injected failures.
    bool failReads = false;    // every attribute read fails
    bool failWrites = false;   // setValue is refused
    bool writesVanish = false; // setValue reports success and changes nothing
    bool ignoresPaste = false;

    std::shared_ptr<SimElement> add(ElementSpec childSpec);
    // Adds `count` copies of a attributes (e.g. many labels).
    void addMany(const ElementSpec& childSpec, int count);

    const std::vector<std::shared_ptr<SimElement>>& children() const { return children_; }
    std::shared_ptr<SimElement> parent() const { return parent_.lock(); }
    SimApplication* application() const { return application_; }
    std::int64_t token() const { return token_; }

    // The value as text ("" when absent).
    std::string text() const;
    // The application quit or the control went away: reads and writes fail from now on.
    void detach();
    bool isDetached() const { return application_ == nullptr; }

private:
    SimApplication* application_;
    std::int64_t token_;
    std::weak_ptr<SimElement> parent_;
    std::vector<std::shared_ptr<SimElement>> children_;
};

} // namespace penwright::sim
