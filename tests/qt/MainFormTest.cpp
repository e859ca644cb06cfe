#include "MainForm.h"
#include "Contrast.h"
#include "Scenarios.h"
#include "Wcag.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QtTest/QtTest>

#include <algorithm>
#include <map>

namespace {

// Where the mouse lands for a point of a control: a text box's text is its
// viewport's, inside the frame.
std::pair<QWidget *, QPoint> receiver(QWidget *w, QPoint at)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        return {area->viewport(), area->viewport()->mapFrom(w, at)};
    return {w, at};
}

// A control by its design name; "MainForm" is the window itself.
QWidget *named(QWidget &form, const std::string &name)
{
    if (name == "MainForm")
        return &form;
    return form.findChild<QWidget *>(QString::fromStdString(name));
}

const QString Heading = QStringLiteral("Избрана раса на родители:");
const QStringList Captions = [] {
    QStringList list;
    for (const std::string &c : scenarios::captions())
        list.append(QString::fromStdString(c));
    return list;
}();

QString resourceFile(const char *name)
{
    QFile file(QStringLiteral(RESOURCES_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return QString::fromUtf8(file.readAll());
}

QString resultText(MainForm &form)
{
    return QString::fromStdU16String(form.core().ResultText());
}

QString transcript(int first, int second)
{
    for (const scenarios::Pair &p : scenarios::pairs())
        if (p.first == first && p.second == second)
            return QString::fromStdString(p.transcript);
    return {};
}

Qt::Key keyNamed(const std::string &name, Qt::KeyboardModifiers &modifiers)
{
    modifiers = {};
    if (name == "Shift+Tab") {
        modifiers = Qt::ShiftModifier;
        return Qt::Key_Backtab;
    }
    if (name == "Tab")
        return Qt::Key_Tab;
    if (name == "Space")
        return Qt::Key_Space;
    if (name == "Enter")
        return Qt::Key_Return;
    if (name == "Escape")
        return Qt::Key_Escape;
    qFatal("no such key in the scenarios: %s", name.c_str());
}

// The scale the test runs at, pinned by CTest.
qreal expectedScale()
{
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// A shown, active MainForm and handles to its controls by their object names.
struct Shown
{
    MainForm form;
    // Each control that took the focus, and whether the boxes were available
    // at that moment.
    QList<QPair<QString, bool>> focusLog;

    Shown()
    {
        QObject::connect(qApp, &QApplication::focusChanged, &form, [this](QWidget *, QWidget *now) {
            if (now)
                focusLog.append({now->objectName(), box(0)->isEnabled()});
        });
        form.show();
        form.activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowExposed(&form); }

    QCheckBox *box(int i) const
    {
        return form.findChild<QCheckBox *>(QStringLiteral("Check1_%1").arg(i));
    }
    QPushButton *clearButton() const
    {
        return form.findChild<QPushButton *>(QStringLiteral("Command1_0"));
    }
    QPlainTextEdit *text(int i) const
    {
        return form.findChild<QPlainTextEdit *>(QStringLiteral("Text1_%1").arg(i));
    }
    QLabel *label() const { return form.findChild<QLabel *>(QStringLiteral("Label1")); }

    // A click near the indicator, where a person aims.
    void clickBox(int i) const { QTest::mouseClick(box(i), Qt::LeftButton, {}, QPoint(8, 12)); }
    void clickClear() const { QTest::mouseClick(clearButton(), Qt::LeftButton); }

    void verifyBoxes(bool enabled, QList<int> checked) const
    {
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(box(i)->isEnabled(), enabled);
            QCOMPARE(box(i)->isChecked(), checked.contains(i));
        }
    }
};

QColor pixelAt(const QImage &image, QPoint logical)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(qRound(logical.x() * dpr), qRound(logical.y() * dpr));
}

// Pixels in a logical rectangle of the grab that are much darker than any of
// the window's colours: drawn text.
int darkPixels(const QImage &image, QRect logical)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect r(qRound(logical.x() * dpr), qRound(logical.y() * dpr),
                  qRound(logical.width() * dpr), qRound(logical.height() * dpr));
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 90)
                ++count;
    return count;
}

double luminance(const QColor &c)
{
    return contrast::luminance(c.rgb() & 0xFFFFFF);
}

double contrastOf(const QColor &a, const QColor &b)
{
    return contrast::ratio(a.rgb() & 0xFFFFFF, b.rgb() & 0xFFFFFF);
}

// The darkest pixel of a logical rectangle of the grab.
QColor darkestIn(const QImage &image, QRect logical)
{
    const qreal dpr = image.devicePixelRatio();
    QColor darkest = Qt::white;
    for (int y = qRound(logical.top() * dpr); y < qRound((logical.bottom() + 1) * dpr); ++y)
        for (int x = qRound(logical.left() * dpr); x < qRound((logical.right() + 1) * dpr); ++x)
            if (luminance(image.pixelColor(x, y)) < luminance(darkest))
                darkest = image.pixelColor(x, y);
    return darkest;
}

// What a scenario expects, against what the student sees and the screen
// reader is told.
void verify(Shown &s, const scenarios::Expect &e, const QByteArray &where)
{
    const auto context = [&](const char *what) { return QByteArray(where + ": " + what); };
    if (e.boxesEnabled || e.checked) {
        for (int i = 0; i < 4; ++i) {
            const QByteArray box = context("Check1_") + QByteArray::number(i);
            if (e.boxesEnabled)
                QVERIFY2(s.box(i)->isEnabled() == *e.boxesEnabled, box.constData());
            if (e.checked)
                QVERIFY2(s.box(i)->isChecked() == (std::find(e.checked->begin(), e.checked->end(),
                                                             i) != e.checked->end()),
                         box.constData());
        }
    }
    if (e.result) {
        const QString expected =
            *e.result == "@essay" ? resourceFile("essay.txt") : QString::fromStdString(*e.result);
        QCOMPARE(resultText(s.form), expected);
        // Shown as clean lines: no CR glyph, no doubled line.
        QCOMPARE(s.text(0)->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
                 QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    if (e.focus) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, context("no focus").constData());
        QCOMPARE(focus->objectName(), QString::fromStdString(*e.focus));
    }
    const QTextCursor caret = s.text(0)->textCursor();
    if (e.caretLine) {
        QVERIFY2(!caret.hasSelection(), context("caret").constData());
        QCOMPARE(caret.block().text(), QString::fromStdString(*e.caretLine));
        QCOMPARE(caret.positionInBlock(), 0);
    }
    if (e.caretOffset) {
        QVERIFY2(!caret.hasSelection(), context("caret").constData());
        QCOMPARE(caret.position(), int(*e.caretOffset));
    }
    if (e.focusBeforeGrey) {
        QVERIFY2(!s.focusLog.isEmpty(), context("nothing took the focus").constData());
        QCOMPARE(s.focusLog.last().first, QString::fromStdString(*e.focusBeforeGrey));
        QVERIFY2(s.focusLog.last().second,
                 context("the focus moved only after the boxes were greyed").constData());
    }
}

// KDE's Breeze Dark colours, a dark theme that is not a high-contrast one.
QPalette breezeDark()
{
    QPalette dark;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(g, QPalette::Window, QColor(0x31, 0x36, 0x3B));
        dark.setColor(g, QPalette::WindowText, QColor(0xEF, 0xF0, 0xF1));
        dark.setColor(g, QPalette::Button, QColor(0x31, 0x36, 0x3B));
        dark.setColor(g, QPalette::ButtonText, QColor(0xEF, 0xF0, 0xF1));
        dark.setColor(g, QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(g, QPalette::Text, QColor(0xEF, 0xF0, 0xF1));
    }
    return dark;
}

} // namespace

class MainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void startUp()
    {
        Shown s;
        QVERIFY(s.ready());
        QCOMPARE(s.form.windowTitle(),
                 QStringLiteral(SITE_ADDRESS "  ") + QString::fromStdString(scenarios::title()));
        // The essay exactly as in resources/, CR LF line ends and all.
        const QString essay = resourceFile("essay.txt");
        QVERIFY(essay.contains(QStringLiteral("\r\n")));
        QCOMPARE(resultText(s.form), essay);
        // Shown as clean lines (plain text gives no-break spaces as spaces), the
        // no-break spaces kept in the document.
        QCOMPARE(s.text(0)->toPlainText(), QString(essay)
                                               .replace(QStringLiteral("\r\n"), "\n")
                                               .replace(QChar(0xA0), QLatin1Char(' ')));
        QCOMPARE(s.text(0)->document()->toRawText().count(QChar(0xA0)), essay.count(QChar(0xA0)));
        QVERIFY(s.text(0)->isVisible());
        // The saying is held by Text1 element 1, out of view.
        const QString saying = resourceFile("saying.txt");
        QCOMPARE(saying, QStringLiteral("Неприятното в това да си първият, направил нещо по \r\n"
                                        "правилния начин, е, че никой не оценява колко трудно е "
                                        "\r\nбило. \r\n"));
        QCOMPARE(s.text(1)->toPlainText(), QString(saying).replace(QStringLiteral("\r\n"), "\n"));
        QVERIFY(!s.text(1)->isVisible());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(s.box(i)->text(), Captions[i]);
        s.verifyBoxes(true, {});
        QCOMPARE(s.form.selection().ClickCount(), 0);
        QCOMPARE(s.label()->text(), QStringLiteral("Биология - наследник от смесени раси"));
        QCOMPARE(s.clearButton()->text(), QStringLiteral("Чисти"));
        QVERIFY(!s.form.windowIcon().isNull());
        QCOMPARE(s.form.windowIcon().availableSizes().value(0), QSize(32, 32));
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Label1") << "Label1" << QRect(64, 0, 305, 25);
        QTest::newRow("Check1_0") << "Check1_0" << QRect(32, 48, 209, 25);
        QTest::newRow("Check1_1") << "Check1_1" << QRect(32, 80, 209, 25);
        QTest::newRow("Check1_2") << "Check1_2" << QRect(32, 112, 209, 25);
        QTest::newRow("Check1_3") << "Check1_3" << QRect(32, 144, 209, 25);
        QTest::newRow("Command1_0") << "Command1_0" << QRect(344, 72, 97, 25);
        QTest::newRow("Text1_0") << "Text1_0" << QRect(8, 176, 449, 161);
        QTest::newRow("Text1_1") << "Text1_1" << QRect(40, 216, 449, 121);
    }

    void geometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Shown s;
        QVERIFY(s.ready());
        QWidget *control = s.form.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), rect);
        // One font for the whole window, inherited, not set per control.
        QVERIFY(!control->testAttribute(Qt::WA_SetFont));
        QCOMPARE(control->font(), s.form.font());
        // At scale 2 every control is drawn twice as large in the same place.
        if (control->isVisible()) {
            const QPixmap grab = control->grab();
            QCOMPARE(grab.devicePixelRatio(), expectedScale());
            QCOMPARE(grab.size(), rect.size() * expectedScale());
        }
    }

    void window()
    {
        Shown s;
        QVERIFY(s.ready());
        QCOMPARE(s.form.size(), QSize(461, 345));
        QCOMPARE(s.form.minimumSize(), QSize(461, 345));
        QCOMPARE(s.form.maximumSize(), QSize(461, 345));
        const Qt::WindowFlags flags = s.form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        // Centred on the screen, or kept at its top left where it does not fit
        // (the tests' offscreen screen is 2048 x 1536, 1024 x 768 at scale 2).
        const QRect screen = s.form.screen()->availableGeometry();
        const QRect placed = s.form.geometry();
        for (const auto &[pos, size, start, span] :
             {std::tuple{placed.x(), placed.width(), screen.x(), screen.width()},
              std::tuple{placed.y(), placed.height(), screen.y(), screen.height()}}) {
            if (size <= span)
                QVERIFY2(qAbs(pos + size / 2 - (start + span / 2)) <= 1, "centred");
            else // the platform may keep its one-pixel frame on the screen
                QVERIFY2(pos >= start && pos <= start + 1, "top left on the screen");
        }

        const QFont font = s.form.font();
        QCOMPARE(font.pointSize(), 12);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic());
        const QString family = QFontInfo(font).family();
        QVERIFY2(family == QLatin1String("Times New Roman") ||
                     family == QLatin1String("Liberation Serif"),
                 qPrintable(family));

        const QPixmap grab = s.form.grab();
        QCOMPARE(grab.devicePixelRatio(), expectedScale());
        QCOMPARE(grab.size(), QSize(461, 345) * expectedScale());
    }

    void drawnColours_data()
    {
        QTest::addColumn<QPoint>("where");
        QTest::addColumn<QColor>("colour");
        for (const scenarios::ColourPoint &p : scenarios::colourPoints())
            QTest::newRow(p.where.c_str())
                << QPoint(p.x, p.y) << QColor(p.colour.red, p.colour.green, p.colour.blue);
    }

    void drawnColours()
    {
        QFETCH(QPoint, where);
        QFETCH(QColor, colour);
        Shown s;
        QVERIFY(s.ready());
        const QImage image = s.form.grab().toImage();
        QCOMPARE(pixelAt(image, where), colour);
    }

    void captionsHaveTheirGlyphs()
    {
        Shown s;
        QVERIFY(s.ready());
        const QImage image = s.form.grab().toImage();
        QList<QPair<QWidget *, QString>> shown;
        for (int i = 0; i < 4; ++i)
            shown.append({s.box(i), s.box(i)->text()});
        shown.append({s.clearButton(), s.clearButton()->text()});
        shown.append({s.label(), s.label()->text()});
        shown.append({s.text(0), resultText(s.form)});
        for (const auto &[widget, caption] : shown) {
            // The font that draws the caption has every one of its letters,
            // so none becomes an empty box.
            const QRawFont raw = QRawFont::fromFont(widget->font());
            QVERIFY(raw.isValid());
            for (QChar c : caption) {
                if (c.isPrint() && !c.isSpace())
                    QVERIFY2(raw.supportsCharacter(c),
                             qPrintable(widget->objectName() + QStringLiteral(": ") + c));
            }
            // And it is drawn: dark pixels where the caption stands.
            QVERIFY2(darkPixels(image, widget->geometry()) > 40, qPrintable(widget->objectName()));
        }
    }

    // The shared scenarios, played with real input on the real controls.
    void scenario_data()
    {
        QTest::addColumn<int>("index");
        int i = 0;
        for (const scenarios::Scenario &sc : scenarios::all())
            QTest::newRow(sc.name.c_str()) << i++;
    }

    void scenario()
    {
        QFETCH(int, index);
        const scenarios::Scenario sc = scenarios::all().at(static_cast<std::size_t>(index));
        Shown s;
        QVERIFY(s.ready());
        QVERIFY(QTest::qWaitForWindowActive(&s.form));
        QTRY_VERIFY(QApplication::focusWidget());
        int stepNumber = 0;
        for (const scenarios::Step &step : sc.steps) {
            ++stepNumber;
            const QByteArray where = "step " + QByteArray::number(stepNumber);
            switch (step.kind) {
            case scenarios::Step::Kind::Click: {
                QWidget *w = named(s.form, step.target);
                QVERIFY2(w, step.target.c_str());
                // A box near its indicator, where a person aims; the rest in
                // the middle.
                QPoint at = step.target.starts_with("Check1_") ? QPoint(8, 12) : w->rect().center();
                if (step.at)
                    at = QPoint(step.at->first, step.at->second);
                const auto [target, point] = receiver(w, at);
                // A double click as the window system gives it: two presses
                // and releases, Qt making the second press a double click (a
                // widget's QTest::mouseDClick sends the double click alone).
                if (step.count == 2)
                    QTest::mouseDClick(target->window()->windowHandle(), Qt::LeftButton, {},
                                       target->mapTo(target->window(), point));
                else
                    QTest::mouseClick(target, Qt::LeftButton, {}, point);
                break;
            }
            case scenarios::Step::Kind::Drag: {
                QWidget *w = named(s.form, step.target);
                QVERIFY2(w, step.target.c_str());
                const QPoint from(step.at->first, step.at->second),
                    to(step.to.first, step.to.second);
                const auto [target, start] = receiver(w, from);
                const QPoint end = start + (to - from);
                // The widget under the press keeps the mouse until the
                // release, wherever the pointer goes.
                QTest::mousePress(target, Qt::LeftButton, {}, start);
                for (int i = 1; i <= 4; ++i)
                    QTest::mouseMove(target, start + (end - start) * i / 4);
                QTest::mouseRelease(target, Qt::LeftButton, {}, end);
                break;
            }
            case scenarios::Step::Kind::Key: {
                Qt::KeyboardModifiers modifiers;
                const Qt::Key key = keyNamed(step.target, modifiers);
                QWidget *focus = QApplication::focusWidget();
                QVERIFY2(focus, where.constData());
                QTest::keyClick(focus, key, modifiers);
                break;
            }
            case scenarios::Step::Kind::Window: {
                QCOMPARE(step.target, std::string("reactivate"));
                QWidget other;
                other.setWindowTitle(QStringLiteral("another program"));
                other.show();
                other.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&other));
                s.form.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&s.form));
                break;
            }
            case scenarios::Step::Kind::Expect:
                verify(s, step.expect, where);
                if (QTest::currentTestFailed())
                    return;
                break;
            }
            QVERIFY2(s.form.isVisible(), (where + ": the window closed").constData());
        }
    }

    void windowOperations()
    {
        Shown s;
        QVERIFY(s.ready());
        WindowCore &form = s.form.core();
        s.clickBox(1);
        QCOMPARE(form.selection().ClickCount(), 1);

        // Greying a checked box keeps it checked and raises nothing.
        form.EnableRaceBox(1, false);
        QVERIFY(s.box(1)->isChecked());
        QVERIFY(!s.box(1)->isEnabled());
        QCOMPARE(form.selection().ClickCount(), 1);
        form.EnableRaceBox(1, true);

        // Unchecking an unchecked box raises nothing.
        form.UncheckRaceBox(2);
        QCOMPARE(form.selection().ClickCount(), 1);
        // Unchecking a checked box raises its click once (the box's own signal
        // stays quiet), and the handler has run
        // to its end, verdict and all, before UncheckRaceBox returns.
        form.UncheckRaceBox(1);
        QCOMPARE(form.selection().ClickCount(), 2);
        s.verifyBoxes(false, {});
        QCOMPARE(resultText(s.form), transcript(1, 1));
        QCOMPARE(s.text(0)->toPlainText(),
                 transcript(1, 1).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        QCOMPARE(QString::fromStdU16String(form.RaceBoxCaption(3)), Captions[3]);
        // The result area gives back exactly what was set, every CR LF kept,
        // and the text box itself shows it (Qt keeps a line end as LF).
        for (const char16_t *text : {u"a\r\nb", u"\r\n\r\nc\r\n", u"", u"one line"}) {
            form.SetResultText(text);
            QCOMPARE(form.ResultText(), std::u16string(text));
            QCOMPARE(s.text(0)->toPlainText(), QString::fromStdU16String(text).replace(
                                                   QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
    }

    void lockedBoxesStayReadable()
    {
        Shown s;
        QVERIFY(s.ready());
        const scenarios::Rgb green = scenarios::colour("raceBox");
        const QColor face(green.red, green.green, green.blue);
        // Where the caption stands (right of the indicator), and the indicator.
        const auto caption = [&](int i) { return s.box(i)->geometry().adjusted(24, 2, -2, -2); };
        const auto indicator = [&](int i) {
            return QRect(s.box(i)->geometry().topLeft(), QSize(24, 25));
        };
        const QImage enabled = s.form.grab().toImage();
        s.clickBox(0);
        s.clickBox(2);
        s.verifyBoxes(false, {0, 2});
        const QImage locked = s.form.grab().toImage();
        for (int i = 0; i < 4; ++i) {
            const QColor grey = darkestIn(locked, caption(i));
            const QColor black = darkestIn(enabled, caption(i));
            const QByteArray what = QStringLiteral("box %1: %2 on the face, %3 enabled")
                                        .arg(i)
                                        .arg(contrastOf(grey, face), 0, 'f', 2)
                                        .arg(contrastOf(black, face), 0, 'f', 2)
                                        .toUtf8();
            QVERIFY2(contrastOf(grey, face) >= 4.5, what.constData());
            // Still plainly greyed beside an enabled box.
            QVERIFY2(contrastOf(black, face) >= 1.5 * contrastOf(grey, face), what.constData());
        }
        // The tick of a locked checked box (what differs from a locked
        // unchecked one) is as readable, and plainly there.
        const qreal dpr = locked.devicePixelRatio();
        const QPoint checkedAt = indicator(0).topLeft() * dpr;
        const QPoint uncheckedAt = indicator(1).topLeft() * dpr;
        int tick = 0;
        QColor darkestTick = Qt::white;
        for (int y = 0; y < qRound(25 * dpr); ++y) {
            for (int x = 0; x < qRound(24 * dpr); ++x) {
                const QColor a = locked.pixelColor(checkedAt + QPoint(x, y));
                if (a != locked.pixelColor(uncheckedAt + QPoint(x, y))) {
                    ++tick;
                    if (luminance(a) < luminance(darkestTick))
                        darkestTick = a;
                }
            }
        }
        QVERIFY2(tick >= 10, "checked and unchecked look alike when locked");
        QVERIFY2(contrastOf(darkestTick, face) >= 4.5,
                 qPrintable(QString::number(contrastOf(darkestTick, face))));
    }

    // A high-contrast palette from the platform (as its theme delivers one:
    // the application's palette changes and every widget hears of it) is
    // followed at once, each role in its system colour, and left again.
    void highContrastFollowsThePlatformPalette()
    {
        const QPalette before = QApplication::palette();
        QPalette hc;
        const QColor window(0, 0, 0), text(255, 255, 255), face(0x20, 0x20, 0x20),
            buttonText(255, 255, 0), grey(0x3F, 0xF2, 0x3F);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const bool off = g == QPalette::Disabled;
            hc.setColor(g, QPalette::Window, window);
            hc.setColor(g, QPalette::Base, window);
            hc.setColor(g, QPalette::WindowText, off ? grey : text);
            hc.setColor(g, QPalette::Text, off ? grey : text);
            hc.setColor(g, QPalette::Button, face);
            hc.setColor(g, QPalette::ButtonText, off ? grey : buttonText);
        }
        Shown s;
        QVERIFY(s.ready());
        QApplication::setPalette(hc);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QCoreApplication::processEvents();

        const auto count = [](const QImage &image, QRect logical, const QColor &c) {
            const qreal dpr = image.devicePixelRatio();
            int n = 0;
            for (int y = qRound(logical.top() * dpr); y < qRound((logical.bottom() + 1) * dpr); ++y)
                for (int x = qRound(logical.left() * dpr); x < qRound((logical.right() + 1) * dpr);
                     ++x)
                    n += image.pixelColor(x, y) == c;
            return n;
        };
        const auto caption = [&](int i) { return s.box(i)->geometry().adjusted(24, 2, -2, -2); };
        const std::map<std::string, QColor> role{
            {"window", window}, {"label", window}, {"raceBox", window}, {"clearButton", face}};
        QImage image = s.form.grab().toImage();
        for (const scenarios::ColourPoint &p : scenarios::colourPoints())
            QVERIFY2(pixelAt(image, QPoint(p.x, p.y)) == role.at(p.colourName), p.where.c_str());
        QVERIFY(count(image, s.label()->geometry(), text) >= 20);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(count(image, caption(i), text) >= 20, qPrintable(QString::number(i)));
        QVERIFY(count(image, s.clearButton()->geometry(), buttonText) >= 20);
        // Each box's indicator stands out from the window by a line in the
        // text colour.
        const auto indicator = [&](int i) {
            return QRect(s.box(i)->geometry().topLeft(), QSize(18, 25));
        };
        for (int i = 0; i < 4; ++i)
            QVERIFY2(count(image, indicator(i), text) >= 30, qPrintable(QString::number(i)));

        // Locked: the captions in the grey text, none in the text colour;
        // the tick of a picked box plainly on its indicator.
        s.clickBox(0);
        s.clickBox(2);
        s.verifyBoxes(false, {0, 2});
        image = s.form.grab().toImage();
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(count(image, caption(i), grey) >= 20, qPrintable(QString::number(i)));
            QVERIFY2(count(image, caption(i), text) == 0, qPrintable(QString::number(i)));
            // The indicator's line too, in the grey.
            QVERIFY2(count(image, indicator(i), grey) >= 30, qPrintable(QString::number(i)));
            QVERIFY2(count(image, indicator(i), text) == 0, qPrintable(QString::number(i)));
        }
        const qreal dpr = image.devicePixelRatio();
        const QPoint picked = s.box(0)->geometry().topLeft() * dpr;
        const QPoint unpicked = s.box(1)->geometry().topLeft() * dpr;
        // The tick: what differs from an unpicked box; its strokes (not
        // their smoothed edges) at least 3:1 on the indicator.
        int tick = 0;
        int strong = 0;
        for (int y = 0; y < qRound(25 * dpr); ++y)
            for (int x = 0; x < qRound(18 * dpr); ++x) {
                const QColor a = image.pixelColor(picked + QPoint(x, y));
                if (a != image.pixelColor(unpicked + QPoint(x, y))) {
                    ++tick;
                    strong += contrastOf(a, window) >= 3.0;
                }
            }
        QVERIFY2(tick >= 10, "the tick of a locked box is not drawn");
        QVERIFY2(strong >= tick / 3, qPrintable(QStringLiteral("%1 of %2").arg(strong).arg(tick)));

        // The platform's ordinary palette again: the design's colours.
        QApplication::setPalette(before);
        QCoreApplication::processEvents();
        image = s.form.grab().toImage();
        for (const scenarios::ColourPoint &p : scenarios::colourPoints())
            QVERIFY2(pixelAt(image, QPoint(p.x, p.y)) ==
                         QColor(p.colour.red, p.colour.green, p.colour.blue),
                     p.where.c_str());
    }

    // A platform palette whose disabled colours are the window's own (as Qt
    // derives them from a black-and-white KDE scheme): the locked boxes stay
    // in sight, captions at 4.5:1 and tick and line at 3:1 on the window.
    void lockedBoxesReadWhateverTheDisabledColours_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("text");
        QTest::newRow("white on black") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("black on white") << QColor(Qt::white) << QColor(Qt::black);
    }
    void lockedBoxesReadWhateverTheDisabledColours()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, text);
        const QPalette before = QApplication::palette();
        QPalette flat;
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role :
                 {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::WindowText,
                  QPalette::Text, QPalette::ButtonText})
                flat.setColor(g, role,
                              g == QPalette::Disabled ||
                                      (role != QPalette::WindowText && role != QPalette::Text &&
                                       role != QPalette::ButtonText)
                                  ? window
                                  : text);
        Shown s;
        QVERIFY(s.ready());
        QApplication::setPalette(flat);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QCoreApplication::processEvents();
        s.clickBox(0);
        s.clickBox(2);
        s.verifyBoxes(false, {0, 2});
        const QImage image = s.form.grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // How many pixels of a logical rectangle stand at a contrast on the window.
        const auto standing = [&](QRect logical, double ratio) {
            int n = 0;
            for (int y = qRound(logical.top() * dpr); y < qRound((logical.bottom() + 1) * dpr); ++y)
                for (int x = qRound(logical.left() * dpr); x < qRound((logical.right() + 1) * dpr);
                     ++x)
                    n += contrastOf(image.pixelColor(x, y), window) >= ratio;
            return n;
        };
        for (int i = 0; i < 4; ++i) {
            const QRect box = s.box(i)->geometry();
            const QByteArray which = "Check1_" + QByteArray::number(i);
            QVERIFY2(standing(box.adjusted(24, 2, -2, -2), wcag::BodyText) >= 20,
                     which + ": the locked caption is not readable");
            QVERIFY2(standing(QRect(box.topLeft(), QSize(18, 25)), wcag::Graphic) >=
                         (i == 0 || i == 2 ? 60 : 30),
                     which + ": the locked indicator (and tick) is not seen");
        }
    }

    // Every state of a box seen in every class of palette: the tick at 3:1
    // on the indicator's face, the indicator at 3:1 on the box's colour, an
    // enabled box's and a locked one's, ticked and empty, and a locked
    // caption at 4.5:1; read from the pixels the window shows.
    void indicatorsSeenInEveryPalette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("designsColours");
        const auto theme = [](QColor window, QColor text, QColor base, QColor baseText,
                              QColor disabled) {
            QPalette pal;
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                pal.setColor(g, QPalette::Window, window);
                pal.setColor(g, QPalette::Button, window);
                pal.setColor(g, QPalette::WindowText, text);
                pal.setColor(g, QPalette::ButtonText, text);
                pal.setColor(g, QPalette::Base, base);
                pal.setColor(g, QPalette::Text, baseText);
            }
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
                pal.setColor(QPalette::Disabled, role, window);
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                pal.setColor(QPalette::Disabled, role, disabled);
            return pal;
        };
        QTest::newRow("the design's colours (the style's own palette)")
            << QApplication::palette() << true;
        QTest::newRow("a light theme (Breeze)")
            << theme(QColor(0xEF, 0xF0, 0xF1), QColor(0x23, 0x26, 0x29), QColor(0xFC, 0xFC, 0xFC),
                     QColor(0x23, 0x26, 0x29), QColor(0xA0, 0xA1, 0xA3))
            << true;
        QTest::newRow("a dark theme (Breeze Dark)")
            << theme(QColor(0x31, 0x36, 0x3B), QColor(0xEF, 0xF0, 0xF1), QColor(0x23, 0x26, 0x29),
                     QColor(0xEF, 0xF0, 0xF1), QColor(0x4B, 0x4B, 0x4B))
            << true;
        QTest::newRow("high contrast, dark")
            << theme(Qt::black, Qt::white, Qt::black, Qt::white, QColor(0x3F, 0xF2, 0x3F)) << false;
        QTest::newRow("high contrast, light")
            << theme(Qt::white, Qt::black, Qt::white, Qt::black, QColor(0x60, 0, 0)) << false;
    }
    void indicatorsSeenInEveryPalette()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, designsColours);
        const QPalette before = QApplication::palette();
        Shown s;
        QVERIFY(s.ready());
        QApplication::setPalette(palette);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QCoreApplication::processEvents();
        const QColor fill = designsColours
                                ? QColor(design::RaceBoxColour.red, design::RaceBoxColour.green,
                                         design::RaceBoxColour.blue)
                                : palette.color(QPalette::Active, QPalette::Window);
        // One box's indicator as the screen shows it: the face (its most
        // common colour inside), the strongest ink on it (the tick), and the
        // strongest contrast of its outermost pixels on the box's colour.
        struct Indicator
        {
            double tick = 1, edge = 1;
            QColor face;
        };
        const auto indicator = [&](int i) {
            QStyleOptionButton option;
            option.initFrom(s.box(i));
            const QRect local =
                s.box(i)->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, s.box(i));
            const QRect r = local.translated(s.box(i)->geometry().topLeft());
            const QImage image = s.form.grab().toImage();
            const qreal dpr = image.devicePixelRatio();
            const QRect d(qRound(r.x() * dpr), qRound(r.y() * dpr), qRound(r.width() * dpr),
                          qRound(r.height() * dpr));
            QHash<QRgb, int> counts;
            for (int y = d.top() + d.height() / 4; y <= d.bottom() - d.height() / 4; ++y)
                for (int x = d.left() + d.width() / 4; x <= d.right() - d.width() / 4; ++x)
                    ++counts[image.pixel(x, y)];
            QRgb face = 0;
            for (auto it = counts.begin(); it != counts.end(); ++it)
                if (it.value() > counts.value(face))
                    face = it.key();
            Indicator found;
            found.face = QColor(face);
            for (int y = d.top() + 2; y <= d.bottom() - 2; ++y)
                for (int x = d.left() + 2; x <= d.right() - 2; ++x)
                    found.tick =
                        std::max(found.tick, contrastOf(image.pixelColor(x, y), QColor(face)));
            for (int y = d.top(); y <= d.bottom(); ++y)
                for (int x = d.left(); x <= d.right(); ++x)
                    if (x == d.left() || x == d.right() || y == d.top() || y == d.bottom())
                        found.edge = std::max(found.edge, contrastOf(image.pixelColor(x, y), fill));
            return found;
        };
        const auto check = [&](int i, bool ticked, const char *state) {
            const Indicator found = indicator(i);
            const QByteArray what = "Check1_" + QByteArray::number(i) + ", " + state;
            QVERIFY2(found.edge >= wcag::Graphic, what + ": the indicator on the box at " +
                                                      QByteArray::number(found.edge, 'f', 2) +
                                                      ":1");
            if (ticked)
                QVERIFY2(found.tick >= wcag::Graphic,
                         what + ": the tick on the face (" + found.face.name().toLatin1() +
                             ") at " + QByteArray::number(found.tick, 'f', 2) + ":1");
        };
        check(1, false, "empty");
        s.clickBox(0);
        check(0, true, "ticked");
        s.clickBox(2);
        s.verifyBoxes(false, {0, 2});
        check(0, true, "locked, ticked");
        check(1, false, "locked, empty");
        // The locked caption, at body text's contrast on the box.
        const QImage image = s.form.grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const QRect caption = s.box(1)->geometry().adjusted(24, 4, -60, -4);
        double best = 1;
        for (int y = qRound(caption.top() * dpr); y < qRound((caption.bottom() + 1) * dpr); ++y)
            for (int x = qRound(caption.left() * dpr); x < qRound((caption.right() + 1) * dpr); ++x)
                best = std::max(best, contrastOf(image.pixelColor(x, y), fill));
        QVERIFY2(best >= wcag::BodyText,
                 "the locked caption at " + QByteArray::number(best, 'f', 2) + ":1");
    }

    // A dark theme that is not a high-contrast one (KDE's Breeze Dark): the
    // design's colours stay, and the captions on them are not the theme's
    // light text, which would stand at under 2:1 on the green and the orange.
    void captionsReadOnTheDesignsColoursUnderADarkTheme()
    {
        const QPalette before = QApplication::palette();
        const QPalette dark = breezeDark();
        Shown s;
        QVERIFY(s.ready());
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QCoreApplication::processEvents();
        const QImage image = s.form.grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // The ink that stands out most from a control's fill, against it.
        const auto inkOn = [&](QRect logical, const QColor &fill) {
            double best = 1;
            for (int y = qRound(logical.top() * dpr); y < qRound((logical.bottom() + 1) * dpr); ++y)
                for (int x = qRound(logical.left() * dpr); x < qRound((logical.right() + 1) * dpr);
                     ++x)
                    best = std::max(best, contrastOf(image.pixelColor(x, y), fill));
            return best;
        };
        const auto fill = [](const design::Colour &c) { return QColor(c.red, c.green, c.blue); };
        for (const scenarios::ColourPoint &p : scenarios::colourPoints())
            QVERIFY2(pixelAt(image, QPoint(p.x, p.y)) ==
                         QColor(p.colour.red, p.colour.green, p.colour.blue),
                     p.where.c_str());
        QVERIFY(inkOn(s.label()->geometry().adjusted(40, 4, -40, -4), fill(design::LabelColour)) >=
                wcag::BodyText);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(inkOn(s.box(i)->geometry().adjusted(24, 4, -60, -4),
                           fill(design::RaceBoxColour)) >= wcag::BodyText,
                     qPrintable(QString::number(i)));
        QVERIFY(inkOn(s.clearButton()->geometry().adjusted(30, 6, -30, -6),
                      fill(design::ClearButtonColour)) >= wcag::BodyText);
    }

    // The focus ring of a box, of Чисти and of the result area, reached by
    // Tab: a line of pixels that changed with the focus, each at 3:1 or more
    // against what it lies on (the same pixel without the focus), in the
    // design's colours and in a high-contrast palette.
    void focusRingsStandOut_data()
    {
        QTest::addColumn<bool>("highContrast");
        QTest::addColumn<bool>("darkTheme");
        QTest::newRow("the design's colours") << false << false;
        QTest::newRow("a dark theme (Breeze Dark)") << false << true;
        QTest::newRow("high contrast") << true << false;
    }
    void focusRingsStandOut()
    {
        QFETCH(bool, highContrast);
        QFETCH(bool, darkTheme);
        const QPalette before = QApplication::palette();
        if (darkTheme) {
            // Its light text would stand at 1.1:1 on the green.
            const QPalette dark = breezeDark();
            QApplication::setPalette(dark);
        }
        if (highContrast) {
            QPalette hc(Qt::white, Qt::black);
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                hc.setColor(g, QPalette::WindowText, Qt::white);
                hc.setColor(g, QPalette::Text, Qt::white);
                hc.setColor(g, QPalette::ButtonText, Qt::yellow);
                hc.setColor(g, QPalette::Button, QColor(0x20, 0x20, 0x20));
                hc.setColor(g, QPalette::Base, Qt::black);
                hc.setColor(g, QPalette::Highlight, QColor(0x1A, 0xEB, 0xFF));
            }
            QApplication::setPalette(hc);
        }
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        Shown s;
        QVERIFY(s.ready());
        QCoreApplication::processEvents();

        struct Ring
        {
            const char *name;
            QWidget *control;
            QWidget *previous; // the control Tab comes from
            bool outside;      // the ring lies around the control, not on it
        };
        for (const Ring &r : {Ring{"Check1_0", s.box(0), s.text(0), false},
                              Ring{"Command1_0", s.clearButton(), s.box(3), false},
                              Ring{"Text1_0", s.text(0), s.box(0), true}}) {
            r.previous->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            const QImage without = s.form.grab().toImage();
            if (r.control == s.text(0))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), r.control);
            QCoreApplication::processEvents();
            const QImage with = s.form.grab().toImage();
            const qreal dpr = with.devicePixelRatio();
            const QRect field = r.control->geometry();
            const QRect area = field.adjusted(-6, -6, 6, 6);
            int ring = 0, weak = 0;
            double weakest = 21;
            for (int y = qRound(area.top() * dpr); y < qRound((area.bottom() + 1) * dpr); ++y)
                for (int x = qRound(area.left() * dpr); x < qRound((area.right() + 1) * dpr); ++x) {
                    if (x < 0 || y < 0 || x >= with.width() || y >= with.height())
                        continue;
                    // A text box's caret and selection inside it are not its ring.
                    if (r.outside && field.contains(QPoint(qFloor(x / dpr), qFloor(y / dpr))))
                        continue;
                    const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
                    if (a == b)
                        continue;
                    ++ring;
                    const double c = contrastOf(a, b);
                    weakest = std::min(weakest, c);
                    weak += c < wcag::Graphic;
                }
            QVERIFY2(ring >= 30, qPrintable(QStringLiteral("%1: no focus ring (%2 pixels)")
                                                .arg(QLatin1String(r.name))
                                                .arg(ring)));
            QVERIFY2(weak == 0, qPrintable(QStringLiteral("%1: %2 of %3 ring pixels at %4:1")
                                               .arg(QLatin1String(r.name))
                                               .arg(weak)
                                               .arg(ring)
                                               .arg(weakest, 0, 'f', 2)));
            // The ring's line grows with the scale, as every other line does:
            // down from the middle of its top edge, as many changed pixels
            // as the line is thick.
            const auto changed = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < with.width() && y < with.height() &&
                       with.pixelColor(x, y) != without.pixelColor(x, y);
            };
            int top = -1;
            QList<int> topRow;
            for (int y = qRound(area.top() * dpr); y < qRound((area.bottom() + 1) * dpr) && top < 0;
                 ++y)
                for (int x = qRound(area.left() * dpr); x < qRound((area.right() + 1) * dpr); ++x)
                    if (changed(x, y)) {
                        top = y;
                        topRow.append(x);
                    }
            QVERIFY2(top >= 0, r.name);
            const int middle = topRow.at(topRow.size() / 2);
            int thickness = 0;
            while (changed(middle, top + thickness))
                ++thickness;
            QVERIFY2(
                thickness == design::focusRingLine(dpr),
                qPrintable(QStringLiteral("%1: the ring's line is %2 device pixels at scale %3")
                               .arg(QLatin1String(r.name))
                               .arg(thickness)
                               .arg(dpr)));
        }
    }

    void resultTextIsSelectableButNotEditable()
    {
        Shown s;
        QVERIFY(s.ready());
        s.clickBox(0);
        s.clickBox(2);
        QPlainTextEdit *result = s.text(0);
        result->setFocus();
        QTest::keyClick(result, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(result, QStringLiteral("xyz"));
        QTest::keyClick(result, Qt::Key_Delete);
        QCOMPARE(resultText(s.form), transcript(0, 2));
        QCOMPARE(result->toPlainText(), transcript(0, 2).replace(QStringLiteral("\r\n"), "\n"));
        // Ctrl+A selected the whole transcript by keyboard.
        QVERIFY(result->textCursor().selectedText().startsWith(Heading));
        QTest::keyClick(result, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(result, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(result->textCursor().selectedText(), Heading);
    }

    void accessibility()
    {
        Shown s;
        QVERIFY(s.ready());
        s.clickBox(0);
        s.clickBox(2);
        for (int i = 0; i < 4; ++i) {
            QAccessibleInterface *box = QAccessible::queryAccessibleInterface(s.box(i));
            QVERIFY(box);
            QCOMPARE(box->role(), QAccessible::CheckBox);
            QCOMPARE(box->text(QAccessible::Name), Captions[i]);
            QCOMPARE(bool(box->state().checked), i == 0 || i == 2);
            QVERIFY(box->state().disabled);
        }
        s.clickClear();
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(s.box(0));
        QVERIFY(!box->state().checked);
        QVERIFY(!box->state().disabled);
        QVERIFY(box->state().focusable);

        // The first box and the window tell a screen-reader user what to do.
        const QString guide = QString::fromStdString(scenarios::guide());
        QCOMPARE(box->text(QAccessible::Description), guide);
        QCOMPARE(QAccessible::queryAccessibleInterface(&s.form)->text(QAccessible::Description),
                 guide);

        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(s.clearButton());
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Чисти"));

        QAccessibleInterface *label = QAccessible::queryAccessibleInterface(s.label());
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name),
                 QStringLiteral("Биология - наследник от смесени раси"));

        QAccessibleInterface *result = QAccessible::queryAccessibleInterface(s.text(0));
        QCOMPARE(result->role(), QAccessible::EditableText);
        QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Резултат"));
        QVERIFY(result->state().readOnly);
        QCOMPARE(result->text(QAccessible::Value), QStringLiteral("Направете своя избор!"));
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
