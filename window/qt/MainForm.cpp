#include "MainForm.h"

#include "BuildInfo.h"
#include "ColourButton.h"
#include "Contrast.h"
#include "Design.h"
#include "FocusRing.h"
#include "RaceCheckBox.h"
#include "TextBox.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

namespace {

// The icon's one source is an XPM, which is C: compiled in as it stands, it
// is read without a file, a resource lookup or an image plugin at start-up.
#include "naslednik.xpm"

// The client area and every rectangle are in device-independent pixels (96 dpi
// design units), so the whole layout scales with the screen; times the fit
// (MainForm::layOut) where the screen would not hold it whole.
QSize clientSize(double fit)
{
    return {qRound(design::ClientWidth * fit), qRound(design::ClientHeight * fit)};
}

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

QRect qrect(const design::Rect &r, double fit)
{
    return {qRound(r.x * fit), qRound(r.y * fit), qRound(r.width * fit), qRound(r.height * fit)};
}

QColor colour(const design::Colour &c)
{
    return {c.red, c.green, c.blue};
}

unsigned rgbOf(const QColor &c)
{
    return c.rgb() & 0xFFFFFFu;
}

// The colour a system role has in a palette; grey text is what the palette
// gives disabled text.
QColor systemColour(const QPalette &pal, design::SystemColour c)
{
    switch (c) {
    case design::SystemColour::Window:
        return pal.color(QPalette::Active, QPalette::Window);
    case design::SystemColour::WindowText:
        return pal.color(QPalette::Active, QPalette::WindowText);
    case design::SystemColour::ButtonFace:
        return pal.color(QPalette::Active, QPalette::Button);
    case design::SystemColour::ButtonText:
        return pal.color(QPalette::Active, QPalette::ButtonText);
    case design::SystemColour::GrayText:
        break;
    }
    return pal.color(QPalette::Disabled, QPalette::WindowText);
}

// The backgrounds are filled by the widgets themselves (the window in its
// paintEvent, the label and the boxes by autoFillBackground from their own
// palettes, the button by ColourButton), never left to the style: some styles
// ignore a palette's colours for their controls. No style sheets: they put
// every paint through rule matching, which costs start-up and redraw time.
// Text colours are set only where given (high contrast): the design's
// captions are in the platform's text colour. A locked box's text colour
// comes in the same palette.
void colourWidget(QWidget *widget, const QColor &fill, const QColor &text = {},
                  const QColor &lockedText = {})
{
    QPalette pal = QApplication::palette(widget);
    pal.setColor(widget->backgroundRole(), fill);
    if (text.isValid())
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                pal.setColor(group, role, text);
    if (lockedText.isValid()) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(QPalette::Disabled, role, lockedText);
        // Nor does a style etch it in a lighter shadow: the caption is the
        // locked colour alone, as every front end draws it.
        pal.setColor(QPalette::Disabled, QPalette::Light, fill);
    }
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

// A race box's indicator, enabled and locked: styles fill it with the
// palette's base colour (Qt's windows style a locked one with its window
// colour, which is not the box's: a box fills itself with its button colour)
// and draw the tick in its text colour; the box draws the line around it.
void colourIndicator(RaceCheckBox *box, const contrast::IndicatorLook &enabled,
                     const contrast::IndicatorLook &locked)
{
    QPalette pal = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, QColor::fromRgb(enabled.face));
        pal.setColor(group, QPalette::Text, QColor::fromRgb(enabled.tick));
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgb(locked.face));
    pal.setColor(QPalette::Disabled, QPalette::Window, QColor::fromRgb(locked.face));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgb(locked.tick));
    box->setPalette(pal);
    box->setIndicatorLine(QColor::fromRgb(enabled.line), QColor::fromRgb(locked.line));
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
    setWindowTitle(QString::fromStdU16String(::windowTitle()));
    setWindowIcon(QIcon(QPixmap(naslednik_xpm)));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    for (std::size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = new TextBox(this);
        Text1[i]->setAccessibleName(text(design::TextNames[i]));
    }
    Text1[1]->setText(resourceText(QStringLiteral(":/naslednik/saying.txt")));
    Text1[1]->setVisible(design::SayingShown);

    Label1 = new QLabel(text(design::LabelCaption), this);
    Label1->setAlignment(Qt::AlignCenter);

    for (RaceIndex i = 0; i < RaceCount; ++i) {
        RaceCheckBox *box =
            new RaceCheckBox(text(design::RaceCaptions[static_cast<std::size_t>(i)]), this);
        // toggled, not clicked: a change of the checked state by any means the
        // student has (mouse, Space, a screen reader's action) is a pick.
        connect(box, &QCheckBox::toggled, this, [this, i] { m_core.raceBoxToggled(i); });
        Check1[static_cast<std::size_t>(i)] = box;
    }

    Command1 = new ColourButton(text(design::ClearCaption), this);
    // Enter presses the focused button as Space does, as in a dialog.
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { m_core.clearPressed(); });

    control(design::GuideCarrier)->setAccessibleDescription(text(design::Guide));
    setAccessibleDescription(text(design::Guide));

    for (std::size_t i = 0; i < design::ControlCount; ++i) {
        const auto c = static_cast<design::Control>(i);
        control(c)->setObjectName(QString::fromLatin1(design::controlName(c)));
    }
    for (std::size_t i = 1; i < design::TabOrder.size(); ++i)
        setTabOrder(control(design::TabOrder[i - 1]), control(design::TabOrder[i]));

    layOut();
    if (const QScreen *s = screen()) {
        const QRect a = s->availableGeometry();
        const QSize size = clientSize(m_fit);
        const Point at =
            placeWindow({a.x(), a.y(), a.width(), a.height()}, size.width(), size.height());
        setGeometry(QRect(QPoint(at.x, at.y), size));
    }

    applyColours();
    m_core.load(resourceText(QStringLiteral(":/naslednik/essay.txt")));
}

MainForm::~MainForm() = default;

double MainForm::fittingFactor() const
{
    const QScreen *s = screen();
    if (!s)
        return 1.0;
    // In device pixels: the scale the screen asks for (its scale, Xft.dpi)
    // and the frame the window manager puts around the client area, once
    // the window is shown and it is known.
    const qreal ratio = s->devicePixelRatio();
    const QRect a = s->availableGeometry();
    const design::Rect work{0, 0, qRound(a.width() * ratio), qRound(a.height() * ratio)};
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const FittingScale fit = fittingScale(ratio * 100, work, [&](double percent) {
        return Size{qRound(design::ClientWidth * percent / 100 + (m.left() + m.right()) * ratio),
                    qRound(design::ClientHeight * percent / 100 + (m.top() + m.bottom()) * ratio)};
    });
    return fit.fits ? 1.0 : fit.percent / (ratio * 100);
}

void MainForm::layOut()
{
    m_fit = fittingFactor();
    setFixedSize(clientSize(m_fit));
    // The one font of the window; every control inherits it and sets none.
    // On Linux fontconfig resolves the family to Liberation Serif, which has
    // the same metrics and the Cyrillic glyphs.
    QFont font(text(design::FontFamily));
    font.setPointSizeF(design::FontPointSize * m_fit);
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::Serif);
    setFont(font);
    for (std::size_t i = 0; i < design::ControlCount; ++i) {
        const auto c = static_cast<design::Control>(i);
        control(c)->setGeometry(qrect(design::controlRect(c), m_fit));
    }
}

bool MainForm::highContrast() const
{
    const QPalette pal = QApplication::palette();
    return contrast::isHighContrast(rgbOf(pal.color(QPalette::Window)),
                                    rgbOf(pal.color(QPalette::WindowText)));
}

void MainForm::applyColours()
{
    const QPalette pal = QApplication::palette();
    if (highContrast()) {
        const design::HighContrastColours &hc = design::HighContrast;
        const QColor window = systemColour(pal, hc.window);
        const QColor textColour = systemColour(pal, hc.text);
        // The palette's grey text, unless it is too faint to read on the
        // window (a derived one can be the window colour itself).
        const QColor locked = QColor::fromRgb(contrast::lockedColour(
            rgbOf(window), rgbOf(textColour), rgbOf(systemColour(pal, hc.locked))));
        m_windowColour = window;
        m_windowTextColour = textColour;
        colourWidget(Label1, window, textColour);
        for (RaceCheckBox *box : Check1) {
            colourWidget(box, window, textColour, locked);
            colourIndicator(box,
                            contrast::indicatorLook(rgbOf(window),
                                                    rgbOf(systemColour(pal, hc.indicatorFace)),
                                                    rgbOf(textColour)),
                            contrast::lockedIndicatorLook(rgbOf(window), rgbOf(locked)));
        }
        const QColor buttonText = systemColour(pal, hc.buttonText);
        Command1->setColours(systemColour(pal, hc.buttonFace), buttonText, buttonText, buttonText);
    } else {
        // The captions in the platform's text colour, where it reads on the
        // design's colours (a dark theme's does not).
        const auto readable = [&](const design::Colour &fill, QPalette::ColorRole role) {
            return QColor::fromRgb(contrast::readableText(
                rgbOf(colour(fill)), rgbOf(pal.color(QPalette::Active, role))));
        };
        m_windowColour = colour(design::WindowColour);
        m_windowTextColour = readable(design::WindowColour, QPalette::WindowText);
        colourWidget(Label1, colour(design::LabelColour),
                     readable(design::LabelColour, QPalette::WindowText));
        const unsigned green = rgbOf(colour(design::RaceBoxColour));
        for (RaceCheckBox *box : Check1) {
            colourWidget(box, colour(design::RaceBoxColour),
                         readable(design::RaceBoxColour, QPalette::WindowText),
                         colour(design::LockedCaptionColour));
            colourIndicator(
                box,
                contrast::indicatorLook(green, rgbOf(pal.color(QPalette::Active, QPalette::Base)),
                                        rgbOf(pal.color(QPalette::Active, QPalette::Text))),
                contrast::lockedIndicatorLook(green, rgbOf(colour(design::LockedCaptionColour))));
        }
        const design::Colour &face = design::ClearButtonColour;
        Command1->setColours(colour(face), readable(face, QPalette::ButtonText),
                             colour(design::lighter(face)), colour(design::darker(face)));
    }
    update();
}

bool MainForm::event(QEvent *e)
{
    // The platform's palette changed (a theme or a contrast setting chosen
    // while the program runs): the colours are taken again.
    if (e->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    // On another screen, or once the window manager's frame is known: the
    // scale that fits there.
    if ((e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) &&
        fittingFactor() != m_fit) {
        layOut();
        if (const QScreen *s = screen()) {
            const QRect a = s->availableGeometry();
            const QRect f = frameGeometry();
            const Point at = keepOnWorkArea({a.x(), a.y(), a.width(), a.height()},
                                            {f.x(), f.y(), f.width(), f.height()});
            move(pos() + QPoint(at.x - f.x(), at.y - f.y()));
        }
    }
    return QWidget::event(e);
}

void MainForm::paintEvent(QPaintEvent *)
{
    // Filled here rather than from the window's palette, which every child
    // would inherit: the text boxes keep the platform's own colours.
    QPainter painter(this);
    painter.fillRect(rect(), m_windowColour);
    // The result area's focus ring lies on the window, around the field.
    if (Text1[0]->hasFocus())
        drawFocusRing(painter, Text1[0]->geometry(), design::FocusRing.fieldOffset,
                      m_windowTextColour);
}

RaceCheckBox *MainForm::raceBox(RaceIndex i) const
{
    return Check1.at(static_cast<std::size_t>(i));
}

QWidget *MainForm::control(design::Control c) const
{
    return design::itemFor<QWidget *>(c, {Text1[0], Text1[1]}, Label1,
                                      {Check1[0], Check1[1], Check1[2], Check1[3]}, Command1);
}

void MainForm::setRaceBoxEnabled(RaceIndex i, bool enabled)
{
    raceBox(i)->setEnabled(enabled);
}

bool MainForm::isRaceBoxChecked(RaceIndex i) const
{
    return raceBox(i)->isChecked();
}

void MainForm::uncheckRaceBoxQuietly(RaceIndex i)
{
    const QSignalBlocker quiet(raceBox(i));
    raceBox(i)->setChecked(false);
}

std::u16string MainForm::raceBoxCaption(RaceIndex i) const
{
    return raceBox(i)->text().toStdU16String();
}

void MainForm::showResultText(const std::u16string &text)
{
    Text1[0]->setText(text);
}

bool MainForm::resultAreaHasFocus() const
{
    return Text1[0]->hasFocus();
}

void MainForm::focusResultArea()
{
    Text1[0]->setFocus(Qt::OtherFocusReason);
}

void MainForm::putResultCaret(std::size_t offset)
{
    Text1[0]->putCaret(offset);
}
