#include "MainForm.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest/QtTest>

#include <array>

namespace {

// What a student sees, worked out from the three states of the selection
// (Ready, One pick, Locked) and the term table, without asking the program.
class Model
{
public:
    enum class State { Ready, OnePick, Locked };
    // The focus chain as the student meets it with Tab: the result area, the
    // four boxes, the clear button.
    enum Focus { Result = 0, Box0 = 1, Button = 5 };

    State state = State::Ready;
    std::array<bool, 4> checked{};
    int first = -1;
    QString result;
    int focus = Result;

    explicit Model(QString essay) : result(std::move(essay)) {}

    bool boxesEnabled() const { return state != State::Locked; }
    int count() const { return state == State::Ready ? 0 : state == State::OnePick ? 1 : 2; }

    void clickBox(int i)
    {
        if (!boxesEnabled())
            return; // a greyed box ignores the click
        focus = Box0 + i;
        toggle(i);
    }
    void clickClear() { clear(); }
    void space()
    {
        if (focus == Button)
            clear();
        else if (focus >= Box0 && focus < Button)
            toggle(focus - Box0);
    }
    void enter()
    {
        if (focus == Button)
            clear(); // a box and the result area ignore Enter
    }
    void tab()
    {
        do
            focus = (focus + 1) % 6;
        while (!boxesEnabled() && focus >= Box0 && focus < Button);
    }

private:
    void toggle(int i)
    {
        checked[static_cast<std::size_t>(i)] = !checked[static_cast<std::size_t>(i)];
        if (state == State::Ready) {
            first = i;
            state = State::OnePick;
            return;
        }
        state = State::Locked;
        result = transcript(first, i);
        // The lock takes the focus to the answer, wherever it was.
        focus = Result;
    }
    void clear()
    {
        // The clear button hands the focus to the result area, which then
        // shows the prompt.
        focus = Result;
        state = State::Ready;
        checked = {};
        result = QStringLiteral("Направете своя избор!");
    }

    static QString transcript(int a, int b)
    {
        static const char16_t *const names[] = {u"европеидна раса", u"монголоидна раса",
                                                u"негроидна раса", u"коренна американска раса"};
        QString verdict;
        const int lo = qMin(a, b), hi = qMax(a, b);
        if (a == b)
            verdict = QStringLiteral("Чистокръвен представител на ") + QString::fromUtf16(names[a]);
        else if (lo == 0 && hi == 2)
            verdict = QStringLiteral("Детето е мулат!");
        else if (lo == 0 && hi == 3)
            verdict = QStringLiteral("Детето е метис!");
        else if (lo == 2 && hi == 3)
            verdict = QStringLiteral("Детето е самбо!");
        else
            verdict = QStringLiteral("Няма установен термин!");
        return QStringLiteral("Избрана раса на родители:\r\n") + QString::fromUtf16(names[a]) +
               QStringLiteral("\r\n") + QString::fromUtf16(names[b]) + QStringLiteral("\r\n") +
               verdict + QStringLiteral("\r\n");
    }
};

quint32 seedFromEnvironment()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("NASLEDNIK_SEED").toUInt(&ok);
    return ok ? seed : QRandomGenerator::system()->generate();
}

} // namespace

class RandomUseTest : public QObject
{
    Q_OBJECT

private slots:
    void randomSequencesMatchTheModel()
    {
        const quint32 seed = seedFromEnvironment();
        qInfo("seed %u (replay with NASLEDNIK_SEED=%u)", seed, seed);
        QRandomGenerator random(seed);
        constexpr int Sequences = 2000;
        int actions = 0;

        for (int sequence = 0; sequence < Sequences; ++sequence) {
            MainForm form;
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            std::array<QCheckBox *, 4> boxes{};
            for (int i = 0; i < 4; ++i)
                boxes[static_cast<std::size_t>(i)] =
                    form.findChild<QCheckBox *>(QStringLiteral("Check1_%1").arg(i));
            auto *button = form.findChild<QPushButton *>(QStringLiteral("Command1_0"));
            auto *result = form.findChild<QPlainTextEdit *>(QStringLiteral("Text1_0"));
            const std::array<QWidget *, 6> chain = {result,   boxes[0], boxes[1],
                                                    boxes[2], boxes[3], button};

            Model model(QString::fromStdU16String(form.ResultText()));
            QTRY_COMPARE(QApplication::focusWidget(), result);

            QString log;
            const int length = random.bounded(1, 25);
            for (int step = 0; step < length; ++step, ++actions) {
                const int action = random.bounded(10);
                if (action < 6) {
                    // Anywhere on a box, enabled or not.
                    const int i = random.bounded(4);
                    const QPoint at(random.bounded(209), random.bounded(25));
                    log += QStringLiteral(" click%1@%2,%3").arg(i).arg(at.x()).arg(at.y());
                    QTest::mouseClick(boxes[static_cast<std::size_t>(i)], Qt::LeftButton, {}, at);
                    model.clickBox(i);
                } else if (action == 6) {
                    log += QStringLiteral(" clear");
                    QTest::mouseClick(button, Qt::LeftButton);
                    model.clickClear();
                } else if (action == 7) {
                    log += QStringLiteral(" space");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    model.space();
                } else if (action == 8) {
                    log += QStringLiteral(" enter");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    model.enter();
                } else {
                    log += QStringLiteral(" tab");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    model.tab();
                }

                const QByteArray where =
                    QStringLiteral("sequence %1, actions:%2").arg(sequence).arg(log).toUtf8();
                for (int i = 0; i < 4; ++i) {
                    QCheckBox *box = boxes[static_cast<std::size_t>(i)];
                    if (box->isEnabled() != model.boxesEnabled() ||
                        box->isChecked() != model.checked[static_cast<std::size_t>(i)])
                        QFAIL(where.constData());
                }
                if (form.selection().ClickCount() != model.count())
                    QFAIL(where.constData());
                if (QString::fromStdU16String(form.ResultText()) != model.result ||
                    result->toPlainText() != QString(model.result)
                                                 .replace("\r\n", "\n")
                                                 .replace(QChar(0xA0), QLatin1Char(' ')))
                    QFAIL(where.constData());
                if (QApplication::focusWidget() != chain[static_cast<std::size_t>(model.focus)])
                    QFAIL(where.constData());
            }
        }
        qInfo("%d sequences, %d actions, all as the model expects", Sequences, actions);
    }
};

QTEST_MAIN(RandomUseTest)
#include "RandomUseTest.moc"
