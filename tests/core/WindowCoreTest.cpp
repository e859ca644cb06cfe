#include "WindowCore.h"
#include "Contrast.h"
#include "FakeControls.h"
#include "Scenarios.h"
#include "Wcag.h"

#include <QtTest/QtTest>

#include <algorithm>

namespace {

const std::u16string Essay = u"Първи ред\r\nвтори ред\r\n";
const std::u16string Prompt = u"Направете своя избор!";

// Where an entry first stands in the log; the log's size when it is not there.
std::size_t firstIn(const std::vector<std::string> &log, const std::string &entry,
                    std::size_t from = 0)
{
    return static_cast<std::size_t>(
        std::find(log.begin() + static_cast<long>(from), log.end(), entry) - log.begin());
}

std::size_t firstPrefixed(const std::vector<std::string> &log, const std::string &prefix)
{
    return static_cast<std::size_t>(
        std::find_if(log.begin(), log.end(),
                     [&](const std::string &e) { return e.starts_with(prefix); }) -
        log.begin());
}

QString q(const std::u16string &s)
{
    return QString::fromStdU16String(s);
}

} // namespace

class WindowCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void loadShowsTheInitialTextWithTheFocusOnIt()
    {
        FakeControls f;
        f.core.load(Essay);
        QCOMPARE(q(f.shown), q(Essay));
        QCOMPARE(q(f.core.ResultText()), q(Essay));
        QCOMPARE(f.caret, std::size_t(0));
        QVERIFY(f.focused);
        QCOMPARE(f.core.selection().ClickCount(), 0);
        for (const FakeControls::Box &b : f.boxes)
            QVERIFY(b.enabled && !b.checked);
    }

    void theLockMovesTheFocusBeforeAnyBoxIsGreyed_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("verdict");
        for (const scenarios::Pair &p : scenarios::pairs())
            QTest::newRow(p.name.c_str())
                << p.first << p.second << QString::fromStdString(p.transcript)
                << QString::fromStdString(p.verdict);
    }

    void theLockMovesTheFocusBeforeAnyBoxIsGreyed()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, transcript);
        QFETCH(QString, verdict);
        FakeControls f;
        f.core.load(Essay);
        f.click(static_cast<RaceIndex>(first));
        f.log.clear();
        f.click(static_cast<RaceIndex>(second));

        // The focus goes to the answer once, before the first box is greyed,
        // so it never passes through a greyed box on its way.
        const std::size_t focus = firstIn(f.log, "focus");
        QVERIFY2(focus < f.log.size(), "the lock did not move the focus to the result area");
        QVERIFY2(focus < firstPrefixed(f.log, "enable"), "a box was greyed before the focus moved");
        QCOMPARE(std::count(f.log.begin(), f.log.end(), "focus"), 1);
        for (const FakeControls::Box &b : f.boxes)
            QVERIFY(!b.enabled);

        // The caret ends at the start of the verdict line, the last thing done.
        QCOMPARE(q(f.core.ResultText()), transcript);
        QCOMPARE(q(f.shown), transcript);
        const std::size_t at = static_cast<std::size_t>(transcript.lastIndexOf(verdict));
        QCOMPARE(f.caret, at);
        QVERIFY(f.log.back().starts_with("caret "));
    }

    void theFocusIsNotGivenAgainWhereItIs()
    {
        // Picks made where the focus is (a screen reader's action on the boxes
        // while the student stays in the result area): the lock leaves it there.
        FakeControls f;
        f.core.load(Essay);
        f.log.clear();
        f.toggleInPlace(0);
        f.toggleInPlace(2);
        QVERIFY(f.focused);
        QCOMPARE(std::count(f.log.begin(), f.log.end(), "focus"), 0);
        QVERIFY(f.core.ResultText().ends_with(u"Детето е мулат!\r\n"));
    }

    void theFirstPickMovesNoFocus()
    {
        FakeControls f;
        f.core.load(Essay);
        f.log.clear();
        f.click(2);
        QCOMPARE(firstIn(f.log, "focus"), f.log.size());
        QVERIFY(f.log.empty());
    }

    void clearFocusesTheResultAreaBeforeThePrompt_data()
    {
        QTest::addColumn<QList<int>>("picks");
        QTest::newRow("in Ready") << QList<int>{};
        QTest::newRow("after one pick") << QList<int>{1};
        QTest::newRow("after two picks") << QList<int>{3, 0};
        QTest::newRow("after a purebred pick") << QList<int>{2, 2};
    }

    void clearFocusesTheResultAreaBeforeThePrompt()
    {
        QFETCH(QList<int>, picks);
        FakeControls f;
        f.core.load(Essay);
        for (int i : picks)
            f.click(static_cast<RaceIndex>(i));
        f.log.clear();
        f.pressClear();

        const std::size_t focus = firstIn(f.log, "focus");
        QVERIFY2(focus < f.log.size(), "the clear did not move the focus to the result area");
        QVERIFY2(focus < firstIn(f.log, "show"), "the prompt was shown before the focus moved");
        QCOMPARE(q(f.core.ResultText()), q(Prompt));
        QCOMPARE(q(f.shown), q(Prompt));
        // The prompt is one line: the caret at its start.
        QCOMPARE(f.caret, std::size_t(0));
        QCOMPARE(f.log.back(), std::string("caret 0"));
        // Only the prompt was shown: the reset's nested clicks wrote nothing.
        QCOMPARE(std::count(f.log.begin(), f.log.end(), "show"), 1);
        for (const FakeControls::Box &b : f.boxes)
            QVERIFY(b.enabled && !b.checked);
        QCOMPARE(f.core.selection().ClickCount(), 0);
    }

    void uncheckRaisesOneClickForACheckedBoxOnly()
    {
        FakeControls f;
        f.core.load(Essay);
        f.click(1);
        QCOMPARE(f.core.selection().ClickCount(), 1);
        f.core.UncheckRaceBox(2);
        QCOMPARE(f.core.selection().ClickCount(), 1);
        QCOMPARE(firstPrefixed(f.log, "uncheck"), f.log.size());
        // A checked box: unchecked quietly, its click raised once, and run to
        // its end (here the second pick: lock and verdict) before it returns.
        f.core.UncheckRaceBox(1);
        QVERIFY(!f.boxes[1].checked);
        QCOMPARE(f.core.selection().ClickCount(), 2);
        QVERIFY(q(f.core.ResultText()).endsWith(QStringLiteral("монголоидна раса\r\n")));
    }

    void greyingKeepsTheCheckedState()
    {
        FakeControls f;
        f.core.load(Essay);
        f.click(3);
        f.core.EnableRaceBox(3, false);
        QVERIFY(f.boxes[3].checked);
        QVERIFY(!f.boxes[3].enabled);
        QCOMPARE(f.core.selection().ClickCount(), 1);
    }

    void resultTextComesBackExactly()
    {
        FakeControls f;
        f.core.load(Essay);
        for (const char16_t *text : {u"a\r\nb", u"\r\n\r\nc\r\n", u"", u"one line"}) {
            f.core.SetResultText(text);
            QCOMPARE(q(f.core.ResultText()), q(text));
        }
    }

    void caretOffsets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<int>("withLineFeeds");
        // withLineFeeds: lastLine counted with each CR LF as one character.
        QTest::newRow("one line") << QStringLiteral("Направете своя избор!") << 0 << 0;
        QTest::newRow("one line, ended") << QStringLiteral("ab\r\n") << 0 << 0;
        QTest::newRow("two lines, ended") << QStringLiteral("ab\r\ncd\r\n") << 4 << 3;
        QTest::newRow("two lines") << QStringLiteral("ab\r\ncd") << 4 << 3;
        QTest::newRow("four lines") << QStringLiteral("a\r\nb\r\nc\r\nd\r\n") << 9 << 6;
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("a lone line break") << QStringLiteral("\r\n") << 0 << 0;
        QTest::newRow("an empty last line") << QStringLiteral("a\r\n\r\n") << 3 << 2;
    }

    void caretOffsets()
    {
        QFETCH(QString, text);
        QFETCH(int, lastLine);
        QFETCH(int, withLineFeeds);
        const std::u16string t = text.toStdU16String();
        QCOMPARE(lastLineStart(t), std::size_t(lastLine));
        QCOMPARE(lineFeedOffset(t, lastLineStart(t)), std::size_t(withLineFeeds));
    }

    void titleAndPlacement()
    {
        QCOMPARE(q(windowTitle()),
                 QStringLiteral(SITE_ADDRESS "  ") + QString::fromStdString(scenarios::title()));
        // Centred on the work area; kept at its top left where it does not fit.
        struct Row
        {
            design::Rect work;
            int width, height;
            Point at;
        };
        for (const Row &r : {Row{{0, 0, 1024, 768}, 461, 345, {281, 211}},
                             Row{{100, 30, 1000, 700}, 500, 400, {350, 180}},
                             Row{{0, 0, 400, 300}, 461, 345, {0, 0}},
                             Row{{-1920, 24, 1920, 1056}, 922, 690, {-1421, 207}}}) {
            const Point p = placeWindow(r.work, r.width, r.height);
            QCOMPARE(p.x, r.at.x);
            QCOMPARE(p.y, r.at.y);
        }
    }

    // A window grown by the text size stays where it was while it fits,
    // comes back onto its work area (a second monitor's too) when it would
    // leave it, and shows its caption when it is larger than the work area.
    void grownWindowStaysOnItsWorkArea()
    {
        struct Row
        {
            const char *what;
            design::Rect work, window;
            Point at;
        };
        for (const Row &r :
             {Row{"still fits", {0, 0, 1024, 768}, {100, 50, 500, 400}, {100, 50}},
              Row{"past the right and bottom", {0, 0, 1024, 768}, {700, 500, 500, 400}, {524, 368}},
              Row{"on a monitor on the left",
                  {-1920, 0, 1920, 1040},
                  {-600, 800, 1038, 778},
                  {-1038, 262}},
              Row{"larger than the work area",
                  {0, 30, 800, 570},
                  {100, 100, 1038, 778},
                  {0, 30}}}) {
            const Point p = keepOnWorkArea(r.work, r.window);
            QVERIFY2(p.x == r.at.x && p.y == r.at.y,
                     qPrintable(QStringLiteral("%1: %2,%3").arg(r.what).arg(p.x).arg(p.y)));
        }
        QCOMPARE(textScalePercent(0), 100);
        QCOMPARE(textScalePercent(150), 150);
        QCOMPARE(textScalePercent(225), 225);
        QCOMPARE(textScalePercent(400), 225);
    }

    // A locked box keeps the system's grey where it reads, and is otherwise
    // given a grey that does, on dark and light windows alike: never the
    // window's own colour, never as dark as the enabled captions.
    // The scale a window opens at: the one asked for where the whole frame
    // fits the work area, else the largest whole percent below it that fits,
    // and never below the design's size. The frame here is the client area
    // at the scale with a fixed border and caption around it, as the system
    // adds them at one DPI.
    void fittingScaleKeepsTheWholeFrameOnTheWorkArea()
    {
        struct Row
        {
            const char *what;
            double asked;
            design::Rect workArea;
            int border, caption; // the frame around the client area, in device pixels
            double expected;
            bool fits;
        };
        for (const Row &r : {
                 Row{"96 dpi, 150 %, on 1920 x 1040", 150, {0, 0, 1920, 1040}, 16, 39, 150, true},
                 Row{"110 dpi, 100 %: not a whole percent, kept",
                     110 * 100 / 96.0,
                     {0, 0, 1920, 1040},
                     16,
                     39,
                     110 * 100 / 96.0,
                     true},
                 Row{"96 dpi, 225 % on a 1366 x 768 laptop, task bar 40",
                     225,
                     {0, 0, 1366, 728},
                     16,
                     39,
                     199,
                     false},
                 Row{"192 dpi, 225 % on 2048 x 1536", 450, {0, 0, 2048, 1536}, 32, 78, 422, false},
                 Row{"192 dpi, 225 % on a QHD laptop, task bar 80",
                     450,
                     {0, 0, 2560, 1360},
                     32,
                     78,
                     371,
                     false},
                 Row{"a monitor on the left, its work area offset",
                     450,
                     {-2560, 0, 2560, 1360},
                     32,
                     78,
                     371,
                     false},
                 Row{"the design's size on a screen smaller still",
                     100,
                     {0, 0, 400, 300},
                     16,
                     39,
                     100,
                     false},
                 Row{"asked for less than the design's size",
                     80,
                     {0, 0, 300, 200},
                     16,
                     39,
                     80,
                     false},
             }) {
            const auto frameAt = [&](double percent) {
                return Size{static_cast<int>(std::lround(design::ClientWidth * percent / 100)) +
                                r.border,
                            static_cast<int>(std::lround(design::ClientHeight * percent / 100)) +
                                r.caption};
            };
            const FittingScale fit = fittingScale(r.asked, r.workArea, frameAt);
            QVERIFY2(fit.percent == r.expected && fit.fits == r.fits,
                     qPrintable(QStringLiteral("%1: %2 %").arg(r.what).arg(fit.percent)));
            if (fit.percent > 100 || fit.fits) {
                const Size frame = frameAt(fit.percent);
                QVERIFY2(frame.width <= r.workArea.width && frame.height <= r.workArea.height,
                         r.what);
            }
            // The largest that fits: a percent more does not.
            if (!fit.fits && fit.percent >= 100) {
                const Size larger = frameAt(fit.percent + 1);
                QVERIFY2(larger.width > r.workArea.width || larger.height > r.workArea.height,
                         r.what);
            }
        }
    }

    void lockedColourReadsOnAnyWindow()
    {
        struct Row
        {
            const char *what;
            unsigned window, text, gray;
            bool kept;
        };
        for (const Row &r :
             {Row{"Windows' High Contrast Black", 0x000000, 0xFFFFFF, 0x3FF23F, true},
              Row{"Windows' High Contrast White", 0xFFFFFF, 0x000000, 0x600000, true},
              Row{"a KDE scheme's derived grey", 0x000000, 0xFFFFFF, 0x000000, false},
              Row{"the same in white", 0xFFFFFF, 0x000000, 0xFFFFFF, false},
              Row{"a grey too faint", 0x000000, 0xFFFF00, 0x303030, false},
              Row{"Qt's light palette", 0xEFEFEF, 0x000000, 0xBEBEBE, false}}) {
            const unsigned locked = contrast::lockedColour(r.window, r.text, r.gray);
            const double onWindow = contrast::ratio(locked, r.window);
            QVERIFY2(onWindow >= wcag::BodyText,
                     qPrintable(QStringLiteral("%1: %2:1").arg(r.what).arg(onWindow)));
            QVERIFY2((locked == r.gray) == r.kept, r.what);
            if (!r.kept) {
                // Just far enough: a step less would not read.
                QVERIFY2(onWindow < wcag::BodyText + 0.2,
                         qPrintable(QStringLiteral("%1: %2:1").arg(r.what).arg(onWindow)));
                QVERIFY2(contrast::ratio(locked, r.text) >= 2.0, r.what);
            }
        }
    }

    // A box's indicator in every class of palette: the tick seen on the face,
    // the indicator seen on the box's colour, enabled and locked; the
    // platform's own colours kept where they are seen.
    void indicatorSeenInAnyPalette()
    {
        const unsigned green = 0x80FF80;
        struct Row
        {
            const char *what;
            unsigned fill, face, tick, locked;
            bool faceKept, tickKept;
        };
        for (const Row &r : {
                 Row{"the design's colours, Fusion's light palette", green, 0xFFFFFF, 0x000000,
                     0x5A5A5A, true, true},
                 Row{"a light theme (Breeze)", green, 0xFCFCFC, 0x232629, 0x5A5A5A, true, true},
                 Row{"a dark theme (Breeze Dark)", green, 0x232629, 0x000000, 0x5A5A5A, true,
                     false},
                 Row{"a dark theme's own light tick", green, 0x232629, 0xEFF0F1, 0x5A5A5A, true,
                     true},
                 Row{"a dark face and a tick of the same", green, 0x303030, 0x303030, 0x5A5A5A,
                     true, false},
                 Row{"high contrast, dark", 0x000000, 0x000000, 0xFFFFFF, 0x757575, true, true},
                 Row{"high contrast, light", 0xFFFFFF, 0xFFFFFF, 0x000000, 0x767676, true, true},
             }) {
            const contrast::IndicatorLook look = contrast::indicatorLook(r.fill, r.face, r.tick);
            const auto report = [&](const char *part, double ratio) {
                return qPrintable(QStringLiteral("%1: %2 at %3:1").arg(r.what, part).arg(ratio));
            };
            const double tick = contrast::ratio(look.tick, look.face);
            QVERIFY2(tick >= wcag::Graphic, report("the tick on the face", tick));
            const double line = contrast::ratio(look.line, r.fill);
            QVERIFY2(line >= wcag::Graphic, report("the line on the box", line));
            QVERIFY2((look.face == r.face) == r.faceKept, r.what);
            QVERIFY2((look.tick == r.tick) == r.tickKept, r.what);
            const contrast::IndicatorLook locked = contrast::lockedIndicatorLook(r.fill, r.locked);
            const double lockedTick = contrast::ratio(locked.tick, locked.face);
            QVERIFY2(lockedTick >= wcag::Graphic, report("a locked tick on its face", lockedTick));
            const double lockedLine = contrast::ratio(locked.line, r.fill);
            QVERIFY2(lockedLine >= wcag::Graphic,
                     report("a locked indicator on the box", lockedLine));
        }
    }

    // The page's layout from what it measures of the browser's window, and
    // of it when the page opened.
    void pageLayouts_data()
    {
        // width, height, outer width and height, pixel ratio, screen pixels,
        // text as computed, text as drawn
        QTest::addColumn<QList<double>>("view");
        QTest::addColumn<QList<double>>("start");
        QTest::addColumn<bool>("column");
        QTest::addColumn<double>("unit");
        const QList<double> opened{1280, 744, 1280, 800, 1, 1920, 1, 1};
        const auto row = [](const char *name, QList<double> view, QList<double> start, bool column,
                            double unit) {
            QTest::newRow(name) << view << start << column << unit;
        };
        // A 1280 x 800 window with its tool bars: the design filling the page.
        row("100 %", opened, opened, false, 744.0 / 345);
        // Chromium at 200 % and 400 %: the page sees half and a quarter of the
        // viewport, the window's size as before, the screen's width too. The
        // column at the unit of 100 %, which the zoom makes larger on the screen.
        row("Chromium at 200 %", {640, 372, 1280, 800, 2, 3840, 1, 1}, opened, true, 744.0 / 345);
        row("Chromium at 400 %", {320, 186, 1280, 800, 4, 7680, 1, 1}, opened, true, 744.0 / 345);
        row("Chromium opened at 200 %", {640, 372, 1280, 800, 2, 3840, 1, 1},
            {640, 372, 1280, 800, 2, 3840, 1, 1}, true, 744.0 / 345);
        // WebKit at 120 % and 207 %: the viewport alone smaller, the device
        // pixel ratio as before; the window made smaller instead, a side panel
        // opened, a window with no tool bar: no zoom.
        row("WebKit at 120 %", {1280 / 1.2, 744 / 1.2, 1280, 800, 1, 1920, 1, 1}, opened, true,
            744.0 / 345);
        row("WebKit at 207 %", {1280 / 2.0736, 744 / 2.0736, 1280, 800, 1, 1920, 1, 1}, opened,
            true, 744.0 / 345);
        row("a smaller window", {800, 444, 800, 500, 1, 1920, 1, 1}, opened, false, 444.0 / 345);
        row("a side panel opened", {980, 744, 1280, 800, 1, 1920, 1, 1}, opened, false,
            980.0 / 461);
        const QList<double> bare{1280, 800, 1280, 800, 1, 1920, 1, 1};
        row("WebKit at 144 % with no tool bar", {1280 / 1.44, 800 / 1.44, 1280, 800, 1, 1920, 1, 1},
            bare, true, 800.0 / 345);
        // A window not yet shown when the page opened measured nothing.
        row("a window unshown at opening", {360, 640, 500, 640, 1, 800, 1, 1},
            {360, 640, 0, 0, 1, 800, 1, 1}, false, 360.0 / 461);
        // Firefox zooms the window's size and the screen's width with the page.
        row("Firefox at 200 %", {640, 372, 640, 400, 2, 1920, 1, 1}, opened, true, 744.0 / 345);
        row("Firefox at 90 %", {1422, 827, 1422, 889, 0.9, 1920, 1, 1}, opened, false, 827.0 / 345);
        // A screen of twice the pixels, unzoomed; a move to it from another.
        const QList<double> sharp{1280, 744, 1280, 800, 2, 3840, 1, 1};
        row("a 2x screen", sharp, sharp, false, 744.0 / 345);
        row("moved to a 2x screen", sharp, opened, false, 744.0 / 345);
        // A side panel or a tool bar takes the viewport's room, not the zoom.
        const QList<double> panel{980, 744, 1280, 800, 2, 3840, 1, 1};
        row("a side panel on a 2x screen", panel, panel, false, 980.0 / 461);
        // An emulated phone inside a larger window (a test's or a tool's).
        const QList<double> phone{360, 640, 500, 640, 2, 800, 1, 1};
        row("an emulated phone", phone, phone, false, 360.0 / 461);
        // The student's text size: the same unit, the text wrapping in the column.
        row("text at 200 %", {1280, 744, 1280, 800, 1, 1920, 2, 1}, opened, true, 744.0 / 345);
        const QList<double> small{360, 640, 360, 640, 1, 360, 1, 1};
        row("a minimum font size", {360, 640, 360, 640, 1, 360, 1, 1.9}, small, true, 24.0 / 25);
        row("small text hinted wider", {640, 360, 640, 398, 1, 640, 1, 1.06},
            {640, 360, 640, 398, 1, 640, 1, 1.06}, false, 360.0 / 345);
        // Too narrow for the boxes to stand 24 px apart; wide enough.
        const QList<double> narrow{320, 568, 320, 568, 3, 960, 1, 1};
        row("320 px wide", narrow, narrow, true, 24.0 / 25);
        const QList<double> flat{568, 320, 568, 320, 3, 1704, 1, 1};
        row("568 x 320", flat, flat, false, 320.0 / 345);
    }
    void pageLayouts()
    {
        QFETCH(QList<double>, view);
        QFETCH(QList<double>, start);
        QFETCH(bool, column);
        QFETCH(double, unit);
        const auto of = [](const QList<double> &v) {
            return PageView{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
        };
        const PageLayout l = pageLayout(of(view), of(start));
        QCOMPARE(l.column, column);
        QVERIFY2(qAbs(l.unit - unit) < 1e-9, qPrintable(QString::number(l.unit)));
    }
};

QTEST_GUILESS_MAIN(WindowCoreTest)
#include "WindowCoreTest.moc"
