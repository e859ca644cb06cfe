#include <QFile>
#include <QRegularExpression>
#include <QtTest/QtTest>

// The start-up texts of resources/ as every front end compiles them in: their
// form (UTF-8, CR LF) and what the essay must teach. Checked once here; the
// window tests check that each window shows them as they are.
class ResourcesTest : public QObject
{
    Q_OBJECT

    static QString resourceFile(const char *name)
    {
        QFile file(QStringLiteral(RESOURCES_DIR "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", name);
        return QString::fromUtf8(file.readAll());
    }

private slots:
    void essayTeachesTheClassificationRight()
    {
        const QString essay = resourceFile("essay.txt");
        // CR LF lines only, the last one ended too, and about the design's length.
        QVERIFY(essay.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(essay.count(QLatin1Char('\n')), essay.count(QStringLiteral("\r\n")));
        QVERIFY2(essay.size() > 1600 && essay.size() < 1900,
                 qPrintable(QString::number(essay.size())));
        const QStringList lines = essay.chopped(2).split(QStringLiteral("\r\n"));
        // Four varieties in 1775, five in 1781, named in 1795; then one line
        // for each of the five, Malay last.
        const int work = int(lines.indexOf(QRegularExpression(QStringLiteral("^През 1775.*"))));
        QVERIFY(work >= 0);
        for (const char *fact : {"дисертация", "четири", "пет", "1781", "1795"})
            QVERIFY2(lines[work].contains(QString::fromUtf8(fact)), fact);
        const QStringList groups = lines.mid(work + 1, 5);
        for (const QString &group : groups)
            QVERIFY2(group.startsWith(QStringLiteral("– ")), qPrintable(group));
        QVERIFY(!lines[work + 6].startsWith(QStringLiteral("– ")));
        QVERIFY(groups[3].contains(QStringLiteral("американска")));
        QVERIFY(!groups[3].contains(QStringLiteral("малайска")));
        QVERIFY(groups[4].contains(QStringLiteral("малайска")));
        QVERIFY(groups[4].contains(QStringLiteral("къдрава")));
        QVERIFY(!groups[4].contains(QStringLiteral("права")));
        // A year and its "г." are never parted at a line end.
        QVERIFY(!essay.contains(QRegularExpression(QStringLiteral("\\d г\\."))));
        QCOMPARE(essay.count(QRegularExpression(QStringLiteral("\\d\u00a0г\\."))), 3);
        // Words fit for a school text about children; the old definition quoted.
        QVERIFY(!essay.contains(QStringLiteral("кръстоск")));
        QVERIFY(essay.contains(QStringLiteral("т.нар. „чисти“ раси")));
        QVERIFY(essay.contains(QStringLiteral("„с примес на небяла кръв“")));
        QVERIFY(lines.last().startsWith(QStringLiteral("Задача: ")));
    }
};

QTEST_GUILESS_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
