#include "MainForm.h"

#include "BuildInfo.h"
#include "ColourButton.h"
#include "Design.h"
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
constexpr QSize ClientSize(design::ClientWidth, design::ClientHeight);

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

QRect qrect(const design::Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

QColor colour(const design::Colour &c)
{
    return {c.red, c.green, c.blue};
}

// The captions and ticks of locked boxes: plainly grey next to the black of an
// enabled box, and still 5.4:1 against the green, where the styles' own grey
// is 1.5:1. They are what shows the chosen pair.
constexpr QColor LockedText(0x5A, 0x5A, 0x5A);

// The backgrounds are filled by the widgets themselves (the window in its
// paintEvent, the label and the boxes by autoFillBackground from their own
// palettes, the button by ColourButton), never left to the style: some styles
// ignore a palette's colours for their controls. No style sheets: they put
// every paint through rule matching, which costs start-up and redraw time.
// A locked box's text colour comes in the same palette, set once.
void fillBackground(QWidget *widget, const QColor &fill, const QColor &lockedText = {})
{
    QPalette pal = widget->palette();
    pal.setColor(widget->backgroundRole(), fill);
    if (lockedText.isValid()) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(QPalette::Disabled, role, lockedText);
    }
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
    setWindowTitle(QString::fromLatin1(SiteAddress) + QStringLiteral("  ") + text(design::Title));
    setWindowIcon(QIcon(QPixmap(naslednik_xpm)));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientSize);

    // The one font of the window; every control inherits it and sets none.
    // On Linux fontconfig resolves the family to Liberation Serif, which has
    // the same metrics and the Cyrillic glyphs.
    QFont font(text(design::FontFamily), design::FontPointSize, QFont::Normal);
    font.setStyleHint(QFont::Serif);
    setFont(font);

    // Created in tab order, so the focus chain is the tab index order.
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new TextBox(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setGeometry(qrect(design::TextRects[i]));
        Text1[i]->setAccessibleName(text(design::TextNames[i]));
    }
    Text1[0]->setText(resourceText(QStringLiteral(":/naslednik/essay.txt")));
    Text1[1]->setText(resourceText(QStringLiteral(":/naslednik/saying.txt")));
    // The saying's box would cover the lower half of the result area and run
    // past the window's right edge; it keeps its text but stays out of view so
    // the transcript can be read whole.
    Text1[1]->hide();

    Label1 = new QLabel(text(design::LabelCaption), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(qrect(design::LabelRect));
    Label1->setAlignment(Qt::AlignCenter);
    fillBackground(Label1, colour(design::LabelColour));

    for (RaceIndex i = 0; i < RaceCount; ++i) {
        RaceCheckBox *box =
            new RaceCheckBox(text(design::RaceCaptions[static_cast<std::size_t>(i)]), this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        box->setGeometry(qrect(design::raceBoxRect(i)));
        fillBackground(box, colour(design::RaceBoxColour), LockedText);
        // toggled, not clicked: the notification is raised on every change of
        // the checked state, the program's own unchecking included, and on a
        // direct connection it runs to its end before setChecked returns.
        connect(box, &QCheckBox::toggled, this, [this, i] { m_selection.OnRaceBoxClick(i); });
        Check1[static_cast<std::size_t>(i)] = box;
    }

    Command1 =
        new ColourButton(text(design::ClearCaption), colour(design::ClearButtonColour), this);
    Command1->setObjectName(QStringLiteral("Command1_0"));
    Command1->setGeometry(qrect(design::ClearButtonRect));
    // Enter presses the focused button as Space does, as in a dialog.
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The focus goes first, so a screen reader reads the prompt that
        // follows as the line at the caret.
        focusResultArea();
        m_selection.OnClearClick(0);
    });

    Check1[0]->setAccessibleDescription(text(design::Guide));
    setAccessibleDescription(text(design::Guide));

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
    QPainter(this).fillRect(rect(), colour(design::WindowColour));
}

RaceCheckBox *MainForm::raceBox(RaceIndex i) const
{
    return Check1.at(static_cast<std::size_t>(i));
}

void MainForm::focusResultArea()
{
    if (!Text1[0]->hasFocus())
        Text1[0]->setFocus(Qt::OtherFocusReason);
}

void MainForm::EnableRaceBox(RaceIndex i, bool enabled)
{
    // The lock moves the focus to the answer before the box it leaves is
    // greyed, so it does not wander through the boxes to the button, and a
    // screen reader announces the result area before the transcript arrives.
    if (!enabled)
        focusResultArea();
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
    // A screen reader reads the line at the caret: the verdict, the prompt.
    Text1[0]->moveCaretToLastLine();
}
