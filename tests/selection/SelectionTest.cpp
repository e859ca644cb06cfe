#include "FakeSurface.h"
#include "ParentSelection.h"
#include "Scenarios.h"

#include <QtTest/QtTest>

#include <initializer_list>

namespace {

const std::u16string Prompt = u"Направете своя избор!";

// Each part followed by CR LF.
std::u16string lines(std::initializer_list<std::u16string_view> parts)
{
    std::u16string text;
    for (std::u16string_view part : parts)
        text.append(part).append(u"\r\n");
    return text;
}

QString q(const std::u16string &s)
{
    return QString::fromStdU16String(s);
}

// A window with its selection wired up and loaded, as at start-up.
struct Lesson
{
    FakeSurface surface;
    ParentSelection selection{surface};

    Lesson()
    {
        surface.connect(selection);
        selection.OnWindowLoad();
    }

    void pick(RaceIndex i) { surface.userClick(i); }
    void clear() { selection.OnClearClick(0); }

    void verifyReady() const
    {
        QCOMPARE(selection.ClickCount(), 0);
        for (const FakeSurface::Box &box : surface.boxes) {
            QVERIFY(box.enabled);
            QVERIFY(!box.checked);
        }
    }
};

} // namespace

class SelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void startUpIsReadyAndKeepsInitialText()
    {
        Lesson lesson;
        lesson.verifyReady();
        QCOMPARE(q(lesson.surface.result), QStringLiteral("initial text\r\n"));
        QVERIFY(lesson.surface.writes.empty());
        QVERIFY(lesson.surface.clicks.empty());
    }

    void startUpUnchecksWhatTheWindowHadChecked()
    {
        // A box checked before load is unchecked by the reset, and the nested
        // click that raises leaves the count at 0.
        FakeSurface surface;
        ParentSelection selection{surface};
        surface.connect(selection);
        surface.boxes[1].checked = true;
        surface.boxes[3].enabled = false;
        selection.OnWindowLoad();
        QCOMPARE(selection.ClickCount(), 0);
        for (const FakeSurface::Box &box : surface.boxes) {
            QVERIFY(box.enabled);
            QVERIFY(!box.checked);
        }
        QVERIFY(surface.writes.empty());
    }

    void transcript_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("expected");

        for (const scenarios::Pair &p : scenarios::pairs())
            QTest::newRow(p.name.c_str())
                << p.first << p.second << QString::fromStdString(p.transcript);
    }

    void transcript()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, expected);

        Lesson lesson;
        lesson.pick(static_cast<RaceIndex>(first));
        QCOMPARE(lesson.selection.ClickCount(), 1);
        QVERIFY(lesson.surface.writes.empty());
        lesson.pick(static_cast<RaceIndex>(second));

        // Exact bytes: four lines, each ended by CR LF, nothing of the
        // initial text left.
        QCOMPARE(q(lesson.surface.result), expected);
        QCOMPARE(lesson.selection.ClickCount(), 2);
        QCOMPARE(lesson.selection.FirstParent(), first);
        QCOMPARE(lesson.selection.SecondParent(), second);
        for (int i = 0; i < 4; ++i) {
            const FakeSurface::Box &box = lesson.surface.boxes[static_cast<std::size_t>(i)];
            QVERIFY2(!box.enabled, "every box is locked after the second pick");
            // Two different races stay checked; a race picked twice ends unchecked.
            const bool picked = (i == first) != (i == second);
            QCOMPARE(box.checked, picked);
        }

        // Locked: further clicks cannot reach the logic, and nothing changes.
        const std::size_t writes = lesson.surface.writes.size();
        for (RaceIndex i = 0; i < 4; ++i)
            lesson.pick(i);
        QCOMPARE(lesson.surface.writes.size(), writes);
        QCOMPARE(lesson.selection.ClickCount(), 2);
    }

    void transcriptReplacesThePreviousTranscript()
    {
        Lesson lesson;
        lesson.pick(Europeoid);
        lesson.pick(Negroid);
        lesson.clear();
        QCOMPARE(q(lesson.surface.result), q(Prompt));
        lesson.pick(Mongoloid);
        lesson.pick(Mongoloid);
        QCOMPARE(q(lesson.surface.result),
                 q(lines({u"Избрана раса на родители:", u"монголоидна раса", u"монголоидна раса",
                          u"Чистокръвен представител на монголоидна раса"})));
        // The first write of a transcript holds the heading alone: it
        // replaced the prompt rather than being appended to it.
        const std::size_t headingWrite = lesson.surface.writes.size() - 4;
        QCOMPARE(q(lesson.surface.writes[headingWrite]), q(lines({u"Избрана раса на родители:"})));
    }

    void captionsAreReadFromTheWindow()
    {
        // The transcript uses the captions as the boxes show them, so a
        // changed caption shows up in it, the purebred line included.
        Lesson lesson;
        lesson.surface.boxes[3].caption = u"индианска раса";
        lesson.pick(NativeAmerican);
        lesson.pick(NativeAmerican);
        QCOMPARE(q(lesson.surface.result),
                 q(lines({u"Избрана раса на родители:", u"индианска раса", u"индианска раса",
                          u"Чистокръвен представител на индианска раса"})));
    }

    void clear_data()
    {
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<int>("nestedClicks"); // boxes still checked when cleared

        QTest::newRow("in Ready") << QList<int>{} << 0;
        QTest::newRow("after one pick") << QList<int>{2} << 1;
        QTest::newRow("after two picks") << QList<int>{0, 2} << 2;
        QTest::newRow("after two picks, reversed") << QList<int>{3, 1} << 2;
        QTest::newRow("after a purebred pick") << QList<int>{1, 1} << 0;
    }

    void clear()
    {
        QFETCH(QList<int>, picks);
        QFETCH(int, nestedClicks);

        Lesson lesson;
        for (int i : picks)
            lesson.pick(static_cast<RaceIndex>(i));
        const std::size_t writesBefore = lesson.surface.writes.size();
        const std::size_t clicksBefore = lesson.surface.clicks.size();

        lesson.clear();

        lesson.verifyReady();
        QCOMPARE(q(lesson.surface.result), q(Prompt));
        QCOMPARE(lesson.surface.clicks.size() - clicksBefore, std::size_t(nestedClicks));
        // The only write of a clear is the prompt: the nested clicks of the
        // reset never wrote a transcript.
        QCOMPARE(lesson.surface.writes.size(), writesBefore + 1);
    }

    void newSelectionAfterClearUsesTheNewFirstPick_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("verdict");

        // Each reset leaves FirstParent on a box it unchecked; the next
        // selection must not use it.
        QTest::newRow("after Europeoid + Negroid")
            << QList<int>{0, 2} << 3 << 1 << QStringLiteral("коренна американска раса")
            << QStringLiteral("Няма установен термин!");
        QTest::newRow("after one Negroid pick")
            << QList<int>{2} << 0 << 3 << QStringLiteral("европеидна раса")
            << QStringLiteral("Детето е метис!");
        QTest::newRow("after Mongoloid + Native American")
            << QList<int>{1, 3} << 0 << 0 << QStringLiteral("европеидна раса")
            << QStringLiteral("Чистокръвен представител на европеидна раса");
    }

    void newSelectionAfterClearUsesTheNewFirstPick()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, secondLine);
        QFETCH(QString, verdict);

        Lesson lesson;
        for (int i : before)
            lesson.pick(static_cast<RaceIndex>(i));
        lesson.clear();
        lesson.pick(static_cast<RaceIndex>(first));
        QCOMPARE(lesson.selection.FirstParent(), first);
        lesson.pick(static_cast<RaceIndex>(second));

        const QStringList shown = q(lesson.surface.result).split(QStringLiteral("\r\n"));
        QCOMPARE(shown.size(), 5); // four lines and the empty rest after the last CR LF
        QCOMPARE(shown[1], secondLine);
        QCOMPARE(shown[3], verdict);
    }
};

QTEST_APPLESS_MAIN(SelectionTest)
#include "SelectionTest.moc"
