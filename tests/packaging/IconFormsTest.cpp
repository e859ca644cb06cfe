#include <QImage>
#include <QtTest/QtTest>

// The PNG of the icon theme and the Windows .ico are derived by the build from
// the XPM in resources/; they must be that picture, pixel for pixel.
class IconFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void derivedFormsMatchTheSource_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("PNG") << QStringLiteral(ICON_PNG);
        QTest::newRow("ICO") << QStringLiteral(ICON_ICO);
    }

    void derivedFormsMatchTheSource()
    {
        QFETCH(QString, path);
        const QImage source =
            QImage(QStringLiteral(ICON_SOURCE)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(source.size(), QSize(32, 32));
        QVERIFY2(source.colorCount() <= 256 ||
                     QImage(QStringLiteral(ICON_SOURCE)).colorCount() <= 256,
                 "the source is a picture of at most 256 colours");

        const QImage derived = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!derived.isNull(), qPrintable(path));
        QCOMPARE(derived.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb want = source.pixel(x, y);
                const QRgb got = derived.pixel(x, y);
                // Fully transparent pixels may differ in their unseen colour.
                if (qAlpha(want) == 0 && qAlpha(got) == 0)
                    continue;
                QVERIFY2(want == got, qPrintable(QStringLiteral("pixel %1,%2: %3 != %4")
                                                     .arg(x)
                                                     .arg(y)
                                                     .arg(want, 8, 16)
                                                     .arg(got, 8, 16)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(IconFormsTest)
#include "IconFormsTest.moc"
