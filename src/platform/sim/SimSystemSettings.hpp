#pragma once

#include "app/SystemSettingsOpening.hpp"

#include <vector>

namespace penwright::sim {

// Records which settings pages were opened.
class SimSystemSettings final : public SystemSettingsOpening {
public:
    std::vector<PrivacyPane> opened;

    void openPrivacySettings(PrivacyPane pane) override { opened.push_back(pane); }
};

} // namespace penwright::sim
