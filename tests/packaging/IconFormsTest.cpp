#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// The icons of the icon theme and of the Windows .ico are derived by the
// build from the 32 x 32 XPM in resources/. From 32 up they must be that
// picture, each of its pixels a square of whole pixels; 24 and 16 are
// reductions of it.
namespace {

QImage source()
{
    return QImage(QStringLiteral(ICON_SOURCE)).convertToFormat(QImage::Format_ARGB32);
}

// Nearest neighbour: the source pixel under the middle of pixel (x, y).
QRgb nearest(const QImage &src, int size, int x, int y)
{
    return src.pixel((2 * x + 1) * src.width() / (2 * size),
                     (2 * y + 1) * src.height() / (2 * size));
}

// Fully transparent pixels may differ in their unseen colour.
bool same(QRgb a, QRgb b)
{
    return a == b || (qAlpha(a) == 0 && qAlpha(b) == 0);
}

void verifyIcon(const QImage &derived, int size, const QString &what)
{
    const QImage src = source();
    QVERIFY2(!derived.isNull(), qPrintable(what));
    QCOMPARE(derived.size(), QSize(size, size));
    if (size >= 32) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                QVERIFY2(same(derived.pixel(x, y), nearest(src, size, x, y)),
                         qPrintable(QStringLiteral("%1: pixel %2,%3: %4 != %5")
                                        .arg(what)
                                        .arg(x)
                                        .arg(y)
                                        .arg(derived.pixel(x, y), 8, 16)
                                        .arg(nearest(src, size, x, y), 8, 16)));
        return;
    }
    // A reduction: where the source is opaque, so is most of the reduction,
    // and its colours are the picture's (mean within a few steps).
    const QImage reduced = src.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double want = 0, got = 0;
    int opaque = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            want += qGray(reduced.pixel(x, y)) * qAlpha(reduced.pixel(x, y)) / 255.0;
            got += qGray(derived.pixel(x, y)) * qAlpha(derived.pixel(x, y)) / 255.0;
            opaque += qAlpha(derived.pixel(x, y)) > 128;
        }
    const int n = size * size;
    QVERIFY2(qAbs(want - got) / n < 12, qPrintable(what));
    QVERIFY2(opaque > n / 3, qPrintable(what));
}

} // namespace

class IconFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void theSourceIsA256ColourPicture()
    {
        const QImage raw(QStringLiteral(ICON_SOURCE));
        QCOMPARE(raw.size(), QSize(32, 32));
        QVERIFY(raw.colorCount() > 0 && raw.colorCount() <= 256);
    }

    void themeIcons_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }

    void themeIcons()
    {
        QFETCH(int, size);
        const QString path = QStringLiteral(ICON_DIR "/%1.png").arg(size);
        verifyIcon(QImage(path).convertToFormat(QImage::Format_ARGB32), size, path);
    }

    void windowsIcon()
    {
        // Each picture of the .ico, as icoutils takes them apart again.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess icotool;
        icotool.start(QStringLiteral(ICOTOOL), {QStringLiteral("-x"), QStringLiteral("-o"),
                                                out.path(), QStringLiteral(ICON_ICO)});
        QVERIFY(icotool.waitForFinished() && icotool.exitCode() == 0);
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.png")});
        QList<int> sizes;
        for (const QString &file : files) {
            const QImage image = QImage(out.filePath(file)).convertToFormat(QImage::Format_ARGB32);
            sizes.append(image.width());
            verifyIcon(image, image.width(), file);
        }
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 256}));
    }
};

QTEST_GUILESS_MAIN(IconFormsTest)
#include "IconFormsTest.moc"
