/*
 * Feeds the same random mouse and key input to a real MainForm and to a Model, and compares the
 * two after each action. Every sequence starts with a new form and a new model, so no state
 * carries over between sequences except the random generator. That generator is seeded once and
 * picks the sequence lengths, the actions and the click points, which lets a run be repeated from
 * its logged seed.
 */
#include "MainForm.h"
#include "Model.h"
#include "Scenarios.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest/QtTest>

#include <array>

namespace {

// The order of a pair matters: (1, 2) and (2, 1) fill different cells. If a pair is listed twice,
// the later transcript wins.
Model::Transcripts transcripts()
{
    Model::Transcripts t;
    for (const scenarios::Pair &p : scenarios::pairs())
        t[static_cast<std::size_t>(p.first)][static_cast<std::size_t>(p.second)] =
            QString::fromStdString(p.transcript).toStdU16String();
    return t;
}

quint32 seedFromEnvironment()
{
    bool ok = false;
    // An unset, empty, non-decimal or out-of-range value leaves ok false and a random seed is
    // used; 0 is a valid seed.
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
        // Logged before the first action, so the seed is known even when a check ends the test
        // early.
        qInfo("seed %u (replay with NASLEDNIK_SEED=%u)", seed, seed);
        QRandomGenerator random(seed);
        constexpr int Sequences = 2000;
        int actions = 0;

        for (int sequence = 0; sequence < Sequences; ++sequence) {
            MainForm form;
            form.show();
            form.activateWindow();
            // Key input and focus checks rely on an active window; without one, focusWidget() can
            // be null.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            std::array<QCheckBox *, 4> boxes{};
            for (int i = 0; i < 4; ++i)
                boxes[static_cast<std::size_t>(i)] =
                    form.findChild<QCheckBox *>(QStringLiteral("Check1_%1").arg(i));
            auto *button = form.findChild<QPushButton *>(QStringLiteral("Command1_0"));
            auto *result = form.findChild<QPlainTextEdit *>(QStringLiteral("Text1_0"));
            // Indexed by model.focus, so the order must match the model's numbering: 3 means
            // boxes[2], 5 the button.
            const std::array<QWidget *, 6> chain = {result,   boxes[0], boxes[1],
                                                    boxes[2], boxes[3], button};

            Model model(form.core().ResultText(), transcripts());
            QTRY_COMPARE(QApplication::focusWidget(), result);

            QString log;
            // The upper bound is exclusive, giving 1 to 24 actions.
            const int length = random.bounded(1, 25);
            for (int step = 0; step < length; ++step, ++actions) {
                // Values 0 to 5 click a box, 6 of 11 draws on average. Adding or reordering draws
                // changes what an old seed replays.
                const int action = random.bounded(11);
                if (action < 6) {
                    // Anywhere on a box, enabled or not.
                    const int i = random.bounded(4);
                    const QPoint at(random.bounded(209), random.bounded(25));
                    log += QStringLiteral(" click%1@%2,%3").arg(i).arg(at.x()).arg(at.y());
                    QTest::mouseClick(boxes[static_cast<std::size_t>(i)], Qt::LeftButton, {}, at);
                    // The model gets the box but not the point, so the outcome may not depend on
                    // where the click lands.
                    model.clickBox(i);
                } else if (action == 6) {
                    log += QStringLiteral(" clear");
                    QTest::mouseClick(button, Qt::LeftButton);
                    model.clickClear();
                } else if (action == 7) {
                    log += QStringLiteral(" space");
                    // Focus is read afresh because an earlier action may have moved it.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    model.space();
                } else if (action == 8) {
                    log += QStringLiteral(" enter");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    model.enter();
                } else if (action == 9) {
                    log += QStringLiteral(" escape");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    model.escape();
                } else {
                    log += QStringLiteral(" tab");
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    model.tab();
                }

                // The log already holds the current action, so its last entry is the one that
                // broke the match.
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
                const QString expected = QString::fromStdU16String(model.result);
                // The core's text must match exactly, while the widget's plain text has "\n" line
                // ends and ordinary spaces, so a copy of the expected text is normalised first.
                if (form.core().ResultText() != model.result || !form.isVisible() ||
                    result->toPlainText() != QString(expected)
                                                 .replace("\r\n", "\n")
                                                 .replace(QChar(0xA0), QLatin1Char(' ')))
                    QFAIL(where.constData());
                if (QApplication::focusWidget() != chain[static_cast<std::size_t>(model.focus)])
                    QFAIL(where.constData());
            }
        }
        // Reached only when all checks pass, since QFAIL returns from the method.
        qInfo("%d sequences, %d actions, all as the model expects", Sequences, actions);
    }
};

QTEST_MAIN(RandomUseTest)
#include "RandomUseTest.moc"
