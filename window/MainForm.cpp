#include "MainForm.h"

#include "BuildInfo.h"
#include "ColourButton.h"
#include "RaceCheckBox.h"
#include "TextBox.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>

namespace {

// The icon's one source is an XPM, which is C: compiled in as it stands, it
// is read without a file, a resource lookup or an image plugin at start-up.
#include "naslednik.xpm"

// The client area and every rectangle are in device-independent pixels (96 dpi
// design units), so the whole layout scales with the screen.
constexpr QSize ClientSize(461, 345);
constexpr QColor WindowColour(0xC0, 0xC0, 0xFF);

// The backgrounds are filled by the widgets themselves (the window in its
// paintEvent, the label and the boxes by autoFillBackground from their own
// palettes, the button by ColourButton), never left to the style: some styles
// ignore a palette's colours for their controls. No style sheets: they put
// every paint through rule matching, which costs start-up and redraw time.
void fillBackground(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(widget->backgroundRole(), colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

std::u16string resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing built-in resource %s", qPrintable(path));
    return QString::fromUtf8(file.readAll()).toStdU16String();
}

} // namespace

MainForm::MainForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(SiteAddress) +
                   QStringLiteral("  Биология - раси, наследници"));
    setWindowIcon(QIcon(QPixmap(naslednik_xpm)));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientSize);

    // The one font of the window; every control inherits it and sets none.
    // On Linux fontconfig resolves the family to Liberation Serif, which has
    // the same metrics and the Cyrillic glyphs.
    QFont font(QStringLiteral("Times New Roman"), 12, QFont::Normal);
    font.setStyleHint(QFont::Serif);
    setFont(font);

    // Created in tab order, so the focus chain is the tab index order.
    const QRect textRects[] = {{8, 176, 449, 161}, {40, 216, 449, 121}};
    const char *const textNames[] = {"Text1_0", "Text1_1"};
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new TextBox(this);
        Text1[i]->setObjectName(QLatin1String(textNames[i]));
        Text1[i]->setGeometry(textRects[i]);
    }
    Text1[0]->setAccessibleName(QStringLiteral("Резултат"));
    Text1[1]->setAccessibleName(QStringLiteral("Мисъл"));
    Text1[0]->setText(resourceText(QStringLiteral(":/naslednik/essay.txt")));
    Text1[1]->setText(resourceText(QStringLiteral(":/naslednik/saying.txt")));
    // The saying's box would cover the lower half of the result area and run
    // past the window's right edge; it keeps its text but stays out of view so
    // the transcript can be read whole.
    Text1[1]->hide();

    Label1 = new QLabel(QStringLiteral("Биология - наследник от смесени раси"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(64, 0, 305, 25);
    Label1->setAlignment(Qt::AlignCenter);
    fillBackground(Label1, QColor(0xFF, 0xC0, 0x80));

    const QString captions[RaceCount] = {
        QStringLiteral("европеидна раса"),
        QStringLiteral("монголоидна раса"),
        QStringLiteral("негроидна раса"),
        QStringLiteral("коренна американска раса"),
    };
    for (RaceIndex i = 0; i < RaceCount; ++i) {
        RaceCheckBox *box = new RaceCheckBox(captions[i], this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        box->setGeometry(32, 48 + 32 * i, 209, 25);
        fillBackground(box, QColor(0x80, 0xFF, 0x80));
        // toggled, not clicked: the notification is raised on every change of
        // the checked state, the program's own unchecking included, and on a
        // direct connection it runs to its end before setChecked returns.
        connect(box, &QCheckBox::toggled, this, [this, i] { m_selection.OnRaceBoxClick(i); });
        Check1[static_cast<std::size_t>(i)] = box;
    }

    Command1 = new ColourButton(QStringLiteral("Чисти"), QColor(0xFF, 0x00, 0x00), this);
    Command1->setObjectName(QStringLiteral("Command1_0"));
    Command1->setGeometry(344, 72, 97, 25);
    connect(Command1, &QPushButton::clicked, this, [this] { m_selection.OnClearClick(0); });

    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Label1);
    setTabOrder(Label1, Check1[0]);
    for (std::size_t i = 1; i < Check1.size(); ++i)
        setTabOrder(Check1[i - 1], Check1[i]);
    setTabOrder(Check1.back(), Command1);

    // Opens centred on the screen it appears on; on a screen too small for it,
    // its top left corner stays on the screen so the caption can be reached.
    if (const QScreen *s = screen()) {
        const QRect available = s->availableGeometry();
        QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ClientSize, available);
        placed.moveTopLeft(
            QPoint(qMax(placed.left(), available.left()), qMax(placed.top(), available.top())));
        setGeometry(placed);
    }

    // The window exists and takes no input yet: the load notification.
    m_selection.OnWindowLoad();
}

MainForm::~MainForm() = default;

void MainForm::paintEvent(QPaintEvent *)
{
    // Filled here rather than from the window's palette, which every child
    // would inherit: the text boxes keep the platform's own colours.
    QPainter(this).fillRect(rect(), WindowColour);
}

RaceCheckBox *MainForm::raceBox(RaceIndex i) const
{
    return Check1.at(static_cast<std::size_t>(i));
}

void MainForm::EnableRaceBox(RaceIndex i, bool enabled)
{
    raceBox(i)->setEnabled(enabled);
}

void MainForm::UncheckRaceBox(RaceIndex i)
{
    raceBox(i)->setChecked(false);
}

std::u16string MainForm::RaceBoxCaption(RaceIndex i) const
{
    return raceBox(i)->text().toStdU16String();
}

std::u16string MainForm::ResultText() const
{
    return Text1[0]->text();
}

void MainForm::SetResultText(const std::u16string &text)
{
    Text1[0]->setText(text);
}
