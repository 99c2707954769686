#pragma once

#include <QWidget>
#include <string_view>

namespace penwright::ui {

// What a list shows while it has nothing: a large quiet symbol, a title and one line saying
// what will appear there. Its accessible name is the title, its description the line.
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    EmptyState(std::string_view title, std::string_view text, std::string_view systemImage,
               QWidget* parent = nullptr);
};

} // namespace penwright::ui
