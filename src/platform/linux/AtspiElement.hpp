#pragma once

#include "platform/Accessibility.hpp"

#include <cstdint>
#include <string>

typedef struct _AtspiAccessible AtspiAccessible;

namespace penwright::linux_platform {

// An accessible object of another application, reached through libatspi. Holds one reference
// to the libatspi proxy; its identity is the owner's bus name and the object path, which stay
// the same for the same control as long as it lives.
class AtspiElement final : public AccessibleElement {
public:
    // Takes over the caller's reference; null gives a null element.
    static Element adopt(AtspiAccessible* object);
    // Adds a reference of its own; null gives a null element.
    static Element retain(AtspiAccessible* object);
    // The backend's view of an element, null when it is not one of ours.
    static const AtspiElement* from(const Element& element);

    ~AtspiElement() override;
    AtspiElement(const AtspiElement&) = delete;
    AtspiElement& operator=(const AtspiElement&) = delete;

    AtspiAccessible* object() const { return object_; }
    const std::string& busName() const { return busName_; }
    const std::string& path() const { return path_; }
    // A hash of bus name and path: the same control gives the same token on every read.
    std::int64_t token() const { return token_; }

private:
    explicit AtspiElement(AtspiAccessible* object);

    AtspiAccessible* object_;
    std::string busName_;
    std::string path_;
    std::int64_t token_;
};

// The bus name of the application an object belongs to ("" when unknown).
std::string atspiBusName(AtspiAccessible* object);

} // namespace penwright::linux_platform
