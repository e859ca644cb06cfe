// The floor that the toolkit sets: the same window as naslednik's, built the
// plainest way (palettes, stock widgets, empty text boxes), so that the
// benchmark shows what the program adds to it.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

// Colours whichever palette role the widget paints its background with, so one helper serves the
// window, the label and the check boxes.
void fill(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(widget->backgroundRole(), colour);
    widget->setPalette(pal);
    // Child widgets leave their background to the parent unless this is set; without it the new
    // palette colour might not show.
    widget->setAutoFillBackground(true);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(461, 345);
    window.setFont(QFont(QStringLiteral("Times New Roman"), 12));
    fill(&window, QColor(0xC0, 0xC0, 0xFF));

    for (const QRect &r : {QRect(8, 176, 449, 161), QRect(40, 216, 449, 121)}) {
        auto *text = new QPlainTextEdit(&window);
        text->setGeometry(r);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Only the second rectangle starts at x 40. Hidden explicitly before the window is shown,
        // it stays hidden when show() reveals the other children.
        if (r.x() == 40)
            text->hide();
    }
    auto *label = new QLabel(QStringLiteral("Биология - наследник от смесени раси"), &window);
    label->setGeometry(64, 0, 305, 25);
    label->setAlignment(Qt::AlignCenter);
    fill(label, QColor(0xFF, 0xC0, 0x80));
    const char16_t *const captions[] = {u"европеидна раса", u"монголоидна раса", u"негроидна раса",
                                        u"коренна американска раса"};
    for (int i = 0; i < 4; ++i) {
        auto *box = new QCheckBox(QString::fromUtf16(captions[i]), &window);
        // Tops are 48, 80, 112 and 144, so the last box ends at 169, above the text box at 176.
        // The benchmark samples the first box at (236, 60), near its right end.
        box->setGeometry(32, 48 + 32 * i, 209, 25);
        fill(box, QColor(0x80, 0xFF, 0x80));
    }
    auto *button = new QPushButton(QStringLiteral("Чисти"), &window);
    button->setGeometry(344, 72, 97, 25);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, QColor(0xFF, 0x00, 0x00));
    button->setPalette(pal);

    // The benchmark looks for the window centred in the available area; opened elsewhere, its
    // sampled colours would not match and the run would time out.
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    window.show();
    return app.exec();
}
