#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QtTest/QtTest>

#include "Scenarios.h"

namespace {

// Runs xdotool; false when it failed. Its output goes to *out.
bool xdotool(const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.start(qEnvironmentVariable("XDOTOOL", QStringLiteral("xdotool")), args);
    const bool ok =
        p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return ok;
}

QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The darkest grey level in a rectangle: black text is near 0, greyed text
// well above it.
int darkest(const QImage &image, QRect r)
{
    int level = 255;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            level = qMin(level, qGray(image.pixel(x, y)));
    return level;
}

int darkCount(const QImage &image, QRect r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) < 100;
    return count;
}

int whiteCount(const QImage &image, QRect r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixel(x, y) == qRgb(255, 255, 255);
    return count;
}

// How many pixels of a rectangle differ between two screenshots.
int changedPixels(const QImage &before, const QImage &after, QRect r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += before.pixel(x, y) != after.pixel(x, y);
    return count;
}

QColor designColour(const char *name)
{
    const scenarios::Rgb c = scenarios::colour(name);
    return {c.red, c.green, c.blue};
}

const QColor Background = designColour("window");

// The program to start: the built Linux program, or the command given in
// NASLEDNIK_E2E_COMMAND, its words separated by '|' (the Windows program
// under Wine).
QStringList command()
{
    const QString given = qEnvironmentVariable("NASLEDNIK_E2E_COMMAND");
    return given.isEmpty() ? QStringList{QStringLiteral(PROGRAM)} : given.split(QLatin1Char('|'));
}

// Under Wine the X window is the whole window, frame and caption drawn by
// the program's side; under Qt with no window manager it is the client area.
bool framed()
{
    return !qEnvironmentVariableIsEmpty("NASLEDNIK_E2E_COMMAND");
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

    QProcess program;
    QPoint origin; // the client area's top left on the screen

    QColor at(const QImage &shot, int x, int y) const
    {
        return shot.pixelColor(origin + QPoint(x, y));
    }
    QRect onScreen(QRect r) const { return r.translated(origin); }
    // The caption of box i, right of the indicator; the indicator itself.
    QRect caption(int i) const { return onScreen(QRect(52, 50 + 32 * i, 150, 21)); }
    QRect indicator(int i) const { return onScreen(QRect(32, 48 + 32 * i, 22, 25)); }

    void click(int x, int y)
    {
        const QPoint p = origin + QPoint(x, y);
        QVERIFY(xdotool(
            {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"}));
    }

    bool boxesLookEnabled(const QImage &shot) const
    {
        for (int i = 0; i < 4; ++i)
            if (darkest(shot, caption(i)) > 60)
                return false;
        return true;
    }
    bool boxesLookGreyed(const QImage &shot) const
    {
        for (int i = 0; i < 4; ++i) {
            const int level = darkest(shot, caption(i));
            if (level < 70 || level > 200) // grey text, not black and not gone
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        const QStringList words = command();
        QVERIFY2(QFileInfo::exists(words.last()), qPrintable(words.last() + " is not built"));
        program.setProgram(words.first());
        program.setArguments(words.mid(1));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start();
        QVERIFY(program.waitForStarted());
        QString id;
        // Polled rather than waited for in one search: while a fresh Wine
        // prefix is being made, its windows come and go, and a search that
        // meets a vanishing window fails.
        QTRY_VERIFY2_WITH_TIMEOUT(xdotool({"search", "--onlyvisible", "--name",
                                           QString::fromStdString(scenarios::title())},
                                          &id),
                                  "the program's window did not appear within 90 s", 90000);
        QString shell;
        QVERIFY(xdotool({"getwindowgeometry", "--shell", id.section('\n', 0, 0)}, &shell));
        QMap<QString, int> geometry;
        for (const QString &line : shell.split('\n'))
            geometry[line.section('=', 0, 0)] = line.section('=', 1).toInt();
        const QRect window(geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"]);
        // Opened centred on the 1024 x 768 screen.
        QVERIFY(qAbs(window.center().x() - 1024 / 2) <= 1);
        QVERIFY(qAbs(window.center().y() - 768 / 2) <= 1);
        if (!framed()) {
            QCOMPARE(window.size(), QSize(461, 345));
            origin = window.topLeft();
            return;
        }
        // The client area's top left is the first pixel of the window's own
        // background inside the frame, once it is painted.
        QImage shot;
        QTRY_VERIFY((shot = screenshot(),
                     shot.pixelColor(window.center().x(), window.bottom() - 4) == Background));
        origin = QPoint(-1, -1);
        for (int y = window.top(); y <= window.bottom() && origin.x() < 0; ++y)
            for (int x = window.left(); x <= window.right() && origin.x() < 0; ++x)
                if (shot.pixelColor(x, y) == Background)
                    origin = QPoint(x, y);
        QVERIFY(origin.x() > window.left() && origin.y() > window.top());
        // The client area is 461 x 345: background to its last pixel, frame after it.
        QCOMPARE(at(shot, 460, 344), Background);
        QVERIFY(at(shot, 461, 344) != Background);
        QVERIFY(at(shot, 460, 345) != Background);
        // The caption bar above it carries the title's text.
        QVERIFY(whiteCount(shot, QRect(origin.x() + 20, window.top(), 400,
                                       origin.y() - window.top())) > 100);
    }

    void cleanupTestCase()
    {
        program.terminate();
        program.waitForFinished(5000);
    }

    void startUpAsDrawn()
    {
        QImage shot;
        QTRY_VERIFY((shot = screenshot(), at(shot, 4, 4) == Background));
        QTRY_VERIFY((shot = screenshot(), boxesLookEnabled(shot)));
        for (const scenarios::ColourPoint &p : scenarios::colourPoints())
            QCOMPARE(at(shot, p.x, p.y), QColor(p.colour.red, p.colour.green, p.colour.blue));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(at(shot, 236, 60 + 32 * i), designColour("raceBox"));
        // The essay fills the result area down to its bottom.
        QVERIFY(darkCount(shot, onScreen(QRect(12, 290, 420, 40))) > 100);
    }

    void twoPicksLockAndAClearUnlocks()
    {
        const QImage before = screenshot();
        QList<int> unchecked;
        for (int i = 0; i < 4; ++i)
            unchecked.append(darkCount(before, indicator(i)));

        click(120, 60); // on the caption of the first box
        QTRY_VERIFY(darkCount(screenshot(), indicator(0)) > unchecked[0]);
        QVERIFY(boxesLookEnabled(screenshot()));

        click(230, 124); // right of the caption of the third box
        QImage shot;
        QTRY_VERIFY((shot = screenshot(), boxesLookGreyed(shot)));
        // The transcript's four lines replaced the essay: the lower part of
        // the result area is empty now.
        QTRY_COMPARE(darkCount(screenshot(), onScreen(QRect(12, 290, 420, 40))), 0);
        QVERIFY(darkCount(screenshot(), onScreen(QRect(12, 180, 200, 70))) > 100);
        const int locked = darkCount(shot, indicator(1));

        // A greyed box ignores the click. X delivers input in order, so once
        // the Tab after it has visibly moved the focus to "Чисти" (its focus
        // frame), the click has been handled too.
        const QRect button = onScreen(QRect(344, 72, 97, 25));
        const QImage unfocused = screenshot();
        click(120, 92);
        QVERIFY(xdotool({"key", "Tab"}));
        QTRY_VERIFY_WITH_TIMEOUT(changedPixels(unfocused, screenshot(), button) > 20, 10000);
        QCOMPARE(darkCount(screenshot(), indicator(1)), locked);
        QVERIFY(boxesLookGreyed(screenshot()));

        click(392, 84); // "Чисти"
        QTRY_VERIFY((shot = screenshot(), boxesLookEnabled(shot)));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(darkCount(shot, indicator(i)), unchecked[i]);
        QCOMPARE(at(shot, 236, 124), designColour("raceBox"));
    }

    void keyboardPick()
    {
        // After the clear the focus is on the result area: Tab reaches the
        // first box, Space ticks it.
        const int unchecked = darkCount(screenshot(), indicator(0));
        QVERIFY(xdotool({"key", "--delay", "50", "Tab", "space"}));
        QTRY_VERIFY(darkCount(screenshot(), indicator(0)) > unchecked);
    }

    void escapeInTheResultAreaClosesNothing()
    {
        // One pick stands (the box ticked above); the result area takes the
        // focus, then Escape. The program must still answer the second pick.
        click(200, 240);
        QVERIFY(xdotool({"key", "Escape"}));
        click(120, 92);
        QTRY_VERIFY_WITH_TIMEOUT(boxesLookGreyed(screenshot()), 10000);
        QCOMPARE(program.state(), QProcess::Running);
    }

    void aQuickDragOfTheSelectionLeavesNothingBehind()
    {
        click(392, 84); // "Чисти"
        QTRY_VERIFY_WITH_TIMEOUT(boxesLookEnabled(screenshot()), 10000);
        const int unchecked = darkCount(screenshot(), indicator(2));
        // The prompt selected whole, then pressed 4 pixels inside the area's
        // top edge and pulled up and out at once, as a hurried student does.
        click(40, 186);
        QVERIFY(xdotool({"key", "ctrl+a"}));
        const QPoint from = origin + QPoint(40, 180);
        QVERIFY(xdotool({"mousemove", "--sync", QString::number(from.x()),
                         QString::number(from.y()), "mousedown", "1", "sleep", "0.008", "mousemove",
                         QString::number(from.x()), QString::number(from.y() - 15), "sleep", "0.05",
                         "mouseup", "1", "sleep", "0.5"}));
        // The next click on a box, half a second later, is a pick.
        click(120, 124);
        QTRY_VERIFY_WITH_TIMEOUT(darkCount(screenshot(), indicator(2)) > unchecked, 10000);
    }
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
