// The built program on a native Wayland compositor: a headless weston of the
// test's own (private runtime folder, its own socket, pixman rendering). The
// program must start there without a warning, draw its client area pixel for
// pixel as on X11, and load no EGL or Mesa library. Headless weston has no
// input device, so nothing is clicked here: input is the X11 tests' part.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "Scenarios.h"

namespace {

QColor designColour(const char *name)
{
    const scenarios::Rgb c = scenarios::colour(name);
    return {c.red, c.green, c.blue};
}

// The client area's top left: the first pixel of the window's background
// that has the label and the first race box where the design puts them.
QPoint clientOrigin(const QImage &shot)
{
    const QColor background = designColour("window");
    const QColor label = designColour("label");
    const QColor raceBox = designColour("raceBox");
    for (int y = 0; y + 345 <= shot.height(); ++y)
        for (int x = 0; x + 461 <= shot.width(); ++x)
            if (shot.pixelColor(x, y) == background && shot.pixelColor(x + 67, y + 3) == label &&
                shot.pixelColor(x + 236, y + 60) == raceBox &&
                shot.pixelColor(x + 460, y + 344) == background)
                return {x, y};
    return {-1, -1};
}

} // namespace

class WaylandTest : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;
    QTemporaryDir shots;
    QProcess weston;
    QProcessEnvironment waylandEnv;

    QImage westonScreenshot()
    {
        QProcess shooter;
        shooter.setWorkingDirectory(shots.path());
        shooter.setProcessEnvironment(waylandEnv);
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
            return {};
        QDir dir(shots.path());
        const QStringList taken = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Time);
        if (taken.isEmpty())
            return {};
        const QImage image(dir.filePath(taken.first()));
        for (const QString &name : taken)
            dir.remove(name);
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // Where the caret blinks at the start of the essay, in the client area:
    // either shot may have caught it lit.
    static constexpr QRect Caret{8, 176, 12, 24};

    // Two screens alike but for the caret.
    static bool alikeButCaret(QImage a, QImage b, QPoint origin)
    {
        if (a.size() != b.size())
            return false;
        QPainter(&a).fillRect(Caret.translated(origin), Qt::black);
        QPainter(&b).fillRect(Caret.translated(origin), Qt::black);
        return a == b;
    }

    // Starts the program on one platform, waits for its window to be drawn
    // and settled, and gives back the screen, where the client area is, and
    // the libraries the program had mapped.
    struct Shown
    {
        QImage shot;
        QPoint origin{-1, -1};
        QByteArray mapped;
    };
    template <typename Screenshot>
    void show(QProcess &program, const QProcessEnvironment &env, Screenshot screenshot,
              Shown &shown)
    {
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((shown.shot = screenshot(),
                                  shown.origin = clientOrigin(shown.shot), shown.origin.x() >= 0),
                                 20000);
        // Settled: two screenshots a tenth of a second apart alike but for
        // the blinking caret (a late paint), within ten seconds. Under load a
        // screenshot can take longer than the caret's half period, and then
        // no two whole screens are ever alike.
        QImage previous;
        QTRY_VERIFY2_WITH_TIMEOUT((previous = shown.shot, QTest::qWait(100),
                                   shown.shot = screenshot(),
                                   alikeButCaret(shown.shot, previous, shown.origin)),
                                  "the window's frame did not settle", 10000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        shown.mapped = maps.readAll();
        program.terminate();
        program.waitForFinished(5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runtime.isValid() && shots.isValid());
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket =
            QStringLiteral("naslednik-test-%1").arg(QCoreApplication::applicationPid());
        // A Unix socket's path has at most 107 bytes, and a checkout in a
        // long folder makes the runtime folder's path longer than that. The
        // compositor and the program reach the folder through this test's
        // working folder instead, by the short /proc/PID/cwd.
        QVERIFY(QDir::setCurrent(QFileInfo(runtime.path()).path()));
        const QString shortRuntime = QStringLiteral("/proc/%1/cwd/%2")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QFileInfo(runtime.path()).fileName());
        waylandEnv = QProcessEnvironment::systemEnvironment();
        waylandEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), shortRuntime);
        waylandEnv.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        waylandEnv.remove(QStringLiteral("DISPLAY"));
        weston.setProcessEnvironment(waylandEnv);
        weston.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // --debug lets weston-screenshooter take the screen.
        weston.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"),
                      QStringLiteral("--use-pixman"), QStringLiteral("--socket=") + socket,
                      QStringLiteral("--debug"), QStringLiteral("--width=1024"),
                      QStringLiteral("--height=768"), QStringLiteral("--idle-time=0")});
        QVERIFY2(weston.waitForStarted(), qPrintable(weston.errorString()));
        // A compositor that ends at start fails the test then, not after the wait.
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(runtime.filePath(socket)) ||
                                      weston.state() == QProcess::NotRunning,
                                  "weston made no socket in 15 s", 15000);
        QVERIFY2(weston.state() == QProcess::Running,
                 qPrintable(QStringLiteral("weston ended at start with status %1 (what it "
                                           "said is above)")
                                .arg(weston.exitCode())));
    }

    void cleanupTestCase()
    {
        weston.terminate();
        weston.waitForFinished(5000);
    }

    void drawsAsOnX11WithoutWarningsOrEgl()
    {
        // The same program on this test's X server, for the reference.
        QProcess x11;
        QProcessEnvironment x11Env = QProcessEnvironment::systemEnvironment();
        x11Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Shown onX11;
        show(
            x11, x11Env,
            [] {
                return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                    QImage::Format_RGB32);
            },
            onX11);
        if (QTest::currentTestFailed())
            return;

        QProcess wayland;
        QProcessEnvironment env = waylandEnv;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        Shown onWayland;
        show(
            wayland, env, [this] { return westonScreenshot(); }, onWayland);
        if (QTest::currentTestFailed())
            return;
        const QImage &shot = onWayland.shot, &x11Shot = onX11.shot;
        const QPoint origin = onWayland.origin, x11Origin = onX11.origin;
        const QByteArray &mapped = onWayland.mapped;

        const QByteArray warnings =
            wayland.readAllStandardError() + wayland.readAllStandardOutput();
        QVERIFY2(warnings.isEmpty(), warnings.constData());
        for (const char *library : {"libEGL_mesa", "libGLX_mesa", "_dri.so", "libgallium"})
            QVERIFY2(!mapped.contains(library), library);

        // Pixel for pixel, but for the blinking caret.
        const QRect caret = Caret;
        int different = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < 345; ++y)
            for (int x = 0; x < 461; ++x)
                if (!caret.contains(x, y) &&
                    shot.pixel(origin + QPoint(x, y)) != x11Shot.pixel(x11Origin + QPoint(x, y))) {
                    if (!different++)
                        first = QPoint(x, y);
                }
        QVERIFY2(different == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                                .arg(different)
                                                .arg(first.x())
                                                .arg(first.y())));
    }
};

QTEST_MAIN(WaylandTest)
#include "WaylandTest.moc"
