#pragma once

#include <optional>
#include <string_view>

namespace penwright {

// Each stored enumeration specialises this with `all` (every case in declared order) and
// `typeName`, and provides a `rawValue(E)` overload giving its stored text.
template <class E>
struct EnumCases;

template <class E>
constexpr const auto& allCases() {
    return EnumCases<E>::all;
}

template <class E>
std::optional<E> enumFromRawValue(std::string_view raw) {
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace penwright
