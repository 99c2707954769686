// A small Qt Widgets form for the desktop tests. Every kind of label the inspector must read is
// present once: a linked label, a placeholder, a tooltip, a group title, an unlinked label to
// the left, a prefilled field, a consent check box, a password, and a label that is only
// painted. Fixed geometry keeps the distances between labels and fields known.
//
// stdin: "dump" prints one JSON line (field name → current value); "add-label" puts a "Company"
// label left of the company field and answers "added"; end of input quits.
// stdout: "ready WINDOW_ID" once the window is shown.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Draws "Email" as pixels only: nothing of it reaches the accessibility tree.
class PaintedLabel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font = painter.font();
        font.setPixelSize(18);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(rect().adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight,
                         QStringLiteral("Email"));
    }
};

std::string jsonString(const QString& text) {
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

QLineEdit* lineEdit(QWidget* parent, int x, int y, int width = 240) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 26);
    return edit;
}

QLabel* label(QWidget* parent, const char* text, int x, int y, int width = 100) {
    auto* result = new QLabel(QString::fromUtf8(text), parent);
    result->setGeometry(x, y, width, 26);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Penwright Qt Form"));
    window.setGeometry(0, 0, 1000, 600);

    auto* contact = new QWidget(&window);
    contact->setGeometry(0, 0, 500, 300);
    label(contact, "Contact details", 20, 8, 200);
    auto* email = lineEdit(contact, 130, 44);
    label(contact, "Email", 20, 44)->setBuddy(email);
    auto* phone = lineEdit(contact, 130, 84);
    phone->setPlaceholderText(QStringLiteral("Phone"));
    auto* company = lineEdit(contact, 130, 124);
    company->setToolTip(QStringLiteral("Company name"));
    auto* city = lineEdit(contact, 130, 164);
    city->setText(QStringLiteral("Springfield"));
    label(contact, "City", 20, 164)->setBuddy(city);
    auto* password = lineEdit(contact, 130, 204);
    password->setEchoMode(QLineEdit::Password);
    label(contact, "Password", 20, 204)->setBuddy(password);
    auto* agree = new QCheckBox(QStringLiteral("I agree to the terms"), contact);
    agree->setGeometry(130, 244, 240, 26);

    auto* shipping = new QGroupBox(QStringLiteral("Shipping"), &window);
    shipping->setGeometry(0, 300, 500, 100);
    auto* street = lineEdit(shipping, 130, 40);
    label(shipping, "Street", 20, 40)->setBuddy(street);

    // The label left of the field is not linked to it: only its position tells.
    auto* postalPanel = new QWidget(&window);
    postalPanel->setGeometry(500, 0, 500, 600);
    label(postalPanel, "Postal code", 10, 44, 110);
    auto* postal = lineEdit(postalPanel, 130, 44, 200);
    label(postalPanel, "Five digits", 130, 74, 200);
    // 290 points below the field: too far to describe it.
    label(postalPanel, "Delivery phone", 130, 360, 200);

    auto* paintedPanel = new QWidget(&window);
    paintedPanel->setGeometry(0, 400, 500, 200);
    auto* paintedLabel = new PaintedLabel(paintedPanel);
    paintedLabel->setGeometry(10, 40, 110, 30);
    auto* painted = lineEdit(paintedPanel, 130, 42);

    const std::vector<std::pair<const char*, QLineEdit*>> fields{
        {"email", email},       {"phone", phone},   {"company", company},   {"city", city},
        {"password", password}, {"street", street}, {"postalCode", postal}, {"painted", painted}};

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "dump") {
                std::string line = "{";
                for (const auto& [name, edit] : fields) {
                    line += std::string("\"") + name + "\":" + jsonString(edit->text()) + ",";
                }
                line += std::string("\"agree\":") + (agree->isChecked() ? "true" : "false") + "}";
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            } else if (command == "add-label") {
                label(contact, "Company", 20, 124)->show();
                std::printf("added\n");
                std::fflush(stdout);
            }
        }
    });

    window.show();
    QTimer::singleShot(0, [&] {
        std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    return QApplication::exec();
}
