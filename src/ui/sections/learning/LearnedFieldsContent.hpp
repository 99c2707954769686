#pragma once

#include <QScrollArea>

namespace penwright::ui {

class LocalMappingsCard;
class ModelSignals;
class TeachFieldCard;

// The learned-fields section: teaching a field and the local mappings taught so far.
class LearnedFieldsContent final : public QScrollArea {
    Q_OBJECT
public:
    explicit LearnedFieldsContent(ModelSignals& signals, QWidget* parent = nullptr);

    LocalMappingsCard* mappings() const { return mappings_; }

private:
    TeachFieldCard* teach_;
    LocalMappingsCard* mappings_;
};

} // namespace penwright::ui
