/*
 * Wraps a libatspi proxy as a core element that owns one reference to it and carries an identity
 * built from its application's bus name and object path.
 */
#include "platform/linux/AtspiElement.hpp"

#include <atspi/atspi.h>
#include <bit>
#include <functional>

namespace penwright::linux_platform {

std::string atspiBusName(AtspiAccessible* object) {
    if (object == nullptr) {
        return {};
    }
    const AtspiApplication* application = object->parent.app;
    if (application == nullptr || application->bus_name == nullptr) {
        return {};
    }
    return application->bus_name;
}

AtspiElement::AtspiElement(AtspiAccessible* object)
    : object_(object), busName_(atspiBusName(object)),
      path_(object->parent.path != nullptr ? object->parent.path : "") {
    // The newline keeps bus name and path apart, so ":1.4" with "2/x" and ":1.42" with "/x" hash
    // different strings; bit_cast keeps the hash's bits, so a high bit gives a negative token.
    const std::size_t hash = std::hash<std::string>{}(busName_ + '\n' + path_);
    token_ = std::bit_cast<std::int64_t>(static_cast<std::uint64_t>(hash));
}

AtspiElement::~AtspiElement() {
    g_object_unref(object_);
}

Element AtspiElement::adopt(AtspiAccessible* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Null is checked here because the constructor dereferences the object.
    return Element(new AtspiElement(object));
}

Element AtspiElement::retain(AtspiAccessible* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return adopt(static_cast<AtspiAccessible*>(g_object_ref(object)));
}

const AtspiElement* AtspiElement::from(const Element& element) {
    return dynamic_cast<const AtspiElement*>(element.get());
}

} // namespace penwright::linux_platform
