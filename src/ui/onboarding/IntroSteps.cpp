/*
 * Builds the two onboarding pages that only explain, from fixed tables. The welcome page has the
 * brand mark, a title, a paragraph and a centred row of feature tiles. The privacy page has a card
 * of promise rows and a footnote. featureTile and promiseRow turn each table entry into widgets
 * using the shared OnboardingLayout helpers. The pages hold no state and make no connections; the
 * given parent owns each page.
 */
#include "ui/onboarding/IntroSteps.hpp"

#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/widgets/BrandMark.hpp"
#include "ui/widgets/Card.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string_view>

namespace penwright::ui {
namespace {

// A symbol name and two texts, held as views of string literals so the table can be constexpr.
struct Feature {
    std::string_view symbol;
    std::string_view title;
    std::string_view caption;
};

// Tiles appear left to right in this order.
constexpr Feature features[] = {
    {"person.crop.rectangle.stack", "Profiles", "Personal + Work"},
    {"clipboard", "Smart Clipboard", "Recent + pinned"},
    {"viewfinder", "Local Context", "Accessibility + OCR"},
};

struct Promise {
    std::string_view symbol;
    std::string_view title;
    std::string_view detail;
};

// Rows appear top to bottom in this order inside the privacy card.
constexpr Promise promises[] = {
    {"lock.fill", "Encrypted local vault",
     "AES-GCM for profiles, history, pins, mappings, and activity; key stored in Keychain."},
    {"network.slash", "No network dependency",
     "No cloud, LLM, analytics, telemetry, or browser extension."},
    {"viewfinder.circle", "Ephemeral OCR",
     "Only a narrow context crop is analyzed in memory; it is never saved."},
    {"hand.raised.fill", "Hard safety rules",
     "Never overwrite, submit, purchase, subscribe, consent, authorize, or certify."},
};

QWidget* featureTile(const Feature& feature, QWidget* parent) {
    auto* tile = new Card(parent);
    // A fixed width makes all tiles equal, whatever the length of their captions.
    tile->setFixedWidth(150);
    QVBoxLayout* content = tile->content();
    content->setContentsMargins(8, 16, 8, 16);
    content->setSpacing(6);
    content->addWidget(symbolLabel(feature.symbol, 30, tile), 0, Qt::AlignHCenter);
    QLabel* title = strongText(feature.title, tile);
    title->setAlignment(Qt::AlignHCenter);
    content->addWidget(title);
    QLabel* caption = secondaryText(feature.caption, tile);
    caption->setAlignment(Qt::AlignHCenter);
    content->addWidget(caption);
    return tile;
}

QWidget* promiseRow(const Promise& promise, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(14);
    // Top alignment keeps the symbol beside the title when the detail text wraps onto several
    // lines.
    layout->addWidget(symbolLabel(promise.symbol, 24, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(strongText(promise.title, row));
    texts->addWidget(secondaryText(promise.detail, row));
    // Stretch 1 gives the texts all the row's width left over after the symbol.
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

QWidget* makeWelcomeStep(QWidget* parent) {
    auto* page = new QWidget(parent);
    QVBoxLayout* layout = stepLayout(page);
    layout->setSpacing(18);
    // Stretch 1 above and 2 below sets the content above centre; with 300 px to spare, 100 go
    // above and 200 below.
    layout->addStretch(1);
    layout->addWidget(new BrandMark(112, page), 0, Qt::AlignHCenter);
    QLabel* title = stepTitle("The autofill that actually works.", page);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    QLabel* text = bodyText("Penwright understands the field in front of you, matches it against "
                            "information you already have, and fills only when it can do so "
                            "safely.",
                            page);
    text->setAlignment(Qt::AlignHCenter);
    // Wrapping labels ask for little width; the paragraph keeps its reading measure.
    text->setFixedWidth(610);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // Equal stretches on both sides centre the row of tiles.
    tiles->addStretch(1);
    for (const Feature& feature : features) {
        tiles->addWidget(featureTile(feature, page));
    }
    tiles->addStretch(1);
    layout->addLayout(tiles);
    layout->addStretch(2);
    return page;
}

QWidget* makePrivacyStep(QWidget* parent) {
    auto* page = new QWidget(parent);
    QVBoxLayout* layout = stepLayout(page);
    layout->addWidget(stepTitle("Private by architecture", page));
    layout->addWidget(bodyText("Penwright's core data path never leaves this Mac.", page));
    auto* card = new Card(page);
    card->content()->setSpacing(14);
    // Each promise becomes one row inside a single shared card.
    for (const Promise& promise : promises) {
        card->content()->addWidget(promiseRow(promise, card));
    }
    layout->addWidget(card);
    layout->addWidget(secondaryText(
        "You can pause every capture and fill subsystem at once from the menu bar.", page));
    // The trailing stretch keeps the content at the top of the page.
    layout->addStretch(1);
    return page;
}

} // namespace penwright::ui
