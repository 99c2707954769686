#pragma once

#include <QWidget>
#include <string_view>

namespace penwright::ui {

// A page's title row: its symbol, a large title and a subtitle under it.
class PageHeader final : public QWidget {
    Q_OBJECT
public:
    PageHeader(std::string_view title, std::string_view subtitle, std::string_view systemImage,
               QWidget* parent = nullptr);
};

} // namespace penwright::ui
