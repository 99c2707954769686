#pragma once

#include "app/PrivacyPane.hpp"

namespace penwright {

// Opens the desktop's settings where a permission is granted. A page the desktop cannot show
// is silently not opened.
class SystemSettingsOpening {
public:
    virtual ~SystemSettingsOpening() = default;

    virtual void openPrivacySettings(PrivacyPane pane) = 0;
};

} // namespace penwright
