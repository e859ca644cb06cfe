// Measures, on one machine in one run:
//  1. a cold process start to the first painted frame, for naslednik and for
//     the bare reference window, seen from outside on the X server's screen;
//  2. peak resident memory of both processes;
//  3. in process, the time from a race box's second toggle to the painted
//     transcript;
//  4. given the Windows program and its bare reference, 1 and 2 for both
//     under Wine (WINEPREFIX from the environment, its wineserver running);
//  5. with NASLEDNIK_BENCH_WAYLAND_DISPLAY naming a running compositor, 1 and 2
//     for the Linux pair on native Wayland.
// Run it under an X server (scripts/bench uses Xvfb). Prints medians.
#include "Design.h"
#include "MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QtTest/QtTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double startMs = 0;
    double peakMiB = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QColor colour(const design::Colour &c)
{
    return {c.red, c.green, c.blue};
}

// Both windows open centred on the screen: the first frame is there when the
// window's background, the label and the first race box show their colours.
// Each look reads those three pixels alone: a grab of the whole window at
// every look kept the X server busy copying it while the program under test
// waited for that server to show its frame.
bool framePainted(QScreen *screen, QPoint origin)
{
    const auto shows = [&](int x, int y, const design::Colour &expected) {
        return screen->grabWindow(0, origin.x() + x, origin.y() + y, 1, 1)
                   .toImage()
                   .pixelColor(0, 0) == colour(expected);
    };
    return shows(4, 4, design::WindowColour) && shows(67, 3, design::LabelColour) &&
           shows(236, 60, design::RaceBoxColour);
}

Run startOnce(std::vector<const char *> command, QScreen *screen, QPoint origin)
{
    // The screen must be empty where the window will appear.
    while (framePainted(screen, origin))
        QThread::msleep(5);

    const char *program = command.front();
    command.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, const_cast<char **>(command.data()),
                    environ) != 0)
        qFatal("cannot start %s", program);
    while (!framePainted(screen, origin)) {
        if (clock.elapsed() > 20000)
            qFatal("%s showed no window", program);
    }
    Run run;
    run.startMs = double(clock.nsecsElapsed()) / 1e6;
    // Let it settle as a student's first look would, then end it.
    QThread::msleep(300);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// On Wayland the first frame is the first buffer the program attaches to a
// surface and commits, as the protocol log (WAYLAND_DEBUG) shows it.
Run startOnWayland(const char *program, const QByteArray &display)
{
    int err[2];
    if (pipe(err) != 0)
        qFatal("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("QT_QPA_PLATFORM=") &&
            !QByteArray(*e).startsWith("WAYLAND_DISPLAY=") &&
            !QByteArray(*e).startsWith("DISPLAY="))
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=wayland");
    env.emplace_back("WAYLAND_DEBUG=client");
    env.emplace_back("WAYLAND_DISPLAY=" + display);
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) != 0)
        qFatal("cannot start %s", program);
    close(err[1]);
    Run run;
    QByteArray line;
    bool attached = false;
    char c;
    while (read(err[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.contains("-> wl_surface@") && line.contains(".attach(wl_buffer@"))
            attached = true;
        else if (attached && line.contains("-> wl_surface@") && line.contains(".commit()")) {
            run.startMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        line.clear();
    }
    if (run.startMs == 0)
        qFatal("%s committed no frame on Wayland", program);
    // Drain the log while it settles, then end it.
    QElapsedTimer settle;
    settle.start();
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    while (settle.elapsed() < 300) {
        char buffer[4096];
        if (read(err[0], buffer, sizeof buffer) <= 0)
            QThread::msleep(5);
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(err[0]);
    posix_spawn_file_actions_destroy(&actions);
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// Under Wine the window's frame and caption come first on the screen: the
// client area's top left is the first pixel of the window's background,
// looked for while a warm-up run is showing.
QPoint clientOrigin(std::vector<const char *> command, QScreen *screen)
{
    command.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, command.front(), nullptr, nullptr, const_cast<char **>(command.data()),
                    environ) != 0)
        qFatal("cannot start %s", command.front());
    QPoint origin(-1, -1);
    QElapsedTimer clock;
    clock.start();
    while (origin.x() < 0 && clock.elapsed() < 20000) {
        QThread::msleep(200);
        const QImage shot = screen->grabWindow(0).toImage();
        for (int y = 0; y < shot.height() && origin.x() < 0; ++y)
            for (int x = 0; x < shot.width() && origin.x() < 0; ++x)
                if (shot.pixelColor(x, y) == colour(design::WindowColour))
                    origin = QPoint(x, y);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (origin.x() < 0)
        qFatal("%s showed no window", command.back() ? command.back() : command[1]);
    return origin;
}

// Second pick to painted transcript, in process, with real mouse events.
std::vector<double> transcriptTimes(int repeats)
{
    MainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("MainForm was not exposed");
    auto *first = form.findChild<QCheckBox *>(QStringLiteral("Check1_0"));
    auto *second = form.findChild<QCheckBox *>(QStringLiteral("Check1_2"));
    auto *clear = form.findChild<QPushButton *>(QStringLiteral("Command1_0"));
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, 12));
        form.repaint();
        // The box toggles when the button is released: the clock starts there.
        QTest::mousePress(second, Qt::LeftButton, {}, QPoint(8, 12));
        form.repaint();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(8, 12));
        // The released box repaints at once, which paints and flushes every
        // dirty region of the window, the transcript and the greyed boxes
        // included; what is still queued is painted here.
        QCoreApplication::processEvents();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        QTest::mouseClick(clear, Qt::LeftButton);
        form.repaint();
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: naslednik_bench PROGRAM REFERENCE RUNS"
                             " [WINE NASLEDNIK.EXE REFERENCE.EXE]\n");
        return 2;
    }
    const char *program = argv[1];
    const char *reference = argv[2];
    const int runs = std::max(1, atoi(argv[3]));

    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QPoint origin(area.x() + (area.width() - 461) / 2, area.y() + (area.height() - 345) / 2);

    // One warm-up each, then alternate so both see the same machine.
    const auto compare = [&](const std::vector<const char *> &p, const std::vector<const char *> &r,
                             QPoint at, std::vector<double> &startP, std::vector<double> &startR,
                             std::vector<double> &memP, std::vector<double> &memR) {
        startOnce(p, screen, at);
        startOnce(r, screen, at);
        for (int i = 0; i < runs; ++i) {
            const Run a = startOnce(p, screen, at);
            const Run b = startOnce(r, screen, at);
            startP.push_back(a.startMs);
            memP.push_back(a.peakMiB);
            startR.push_back(b.startMs);
            memR.push_back(b.peakMiB);
        }
    };
    const auto report = [](const char *what, const std::vector<double> &startP,
                           const std::vector<double> &startR, const std::vector<double> &memP,
                           const std::vector<double> &memR) {
        const double sp = median(startP), sr = median(startR), mp = median(memP), mr = median(memR);
        std::printf("%-36s %10s %10s %8s\n", what, "naslednik", "reference", "ratio");
        std::printf("%-36s %7.1f ms %7.1f ms %7.3fx\n", "start to first painted frame", sp, sr,
                    sp / sr);
        std::printf("%-36s %6.1f MiB %6.1f MiB %7.3fx\n", "peak resident memory", mp, mr, mp / mr);
    };

    std::vector<double> startP, startR, memP, memR;
    compare({program}, {reference}, origin, startP, startR, memP, memR);
    const std::vector<double> transcript = transcriptTimes(runs * 10);

    std::printf("naslednik benchmark: medians of %d runs each, Qt %s\n", runs, qVersion());
    report("Linux, Qt", startP, startR, memP, memR);
    std::printf("%-36s %7.3f ms   (median of %zu)\n", "second pick to painted transcript",
                median(transcript), transcript.size());

    const QByteArray wayland = qgetenv("NASLEDNIK_BENCH_WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        std::vector<double> wStartP, wStartR, wMemP, wMemR;
        startOnWayland(program, wayland);
        startOnWayland(reference, wayland);
        for (int i = 0; i < runs; ++i) {
            const Run a = startOnWayland(program, wayland);
            const Run b = startOnWayland(reference, wayland);
            wStartP.push_back(a.startMs);
            wMemP.push_back(a.peakMiB);
            wStartR.push_back(b.startMs);
            wMemR.push_back(b.peakMiB);
        }
        report("Linux, Qt, native Wayland", wStartP, wStartR, wMemP, wMemR);
    }

    if (argc == 7) {
        // Wine looks for desktop services on a session bus it finds and waits
        // for them; a school's Windows has no such bus.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        const char *wine = argv[4];
        const std::vector<const char *> exe = {wine, argv[5]}, bare = {wine, argv[6]};
        const QPoint at = clientOrigin(exe, screen);
        if (clientOrigin(bare, screen) != at)
            qFatal("the two Windows programs open in different places");
        std::vector<double> wStartP, wStartR, wMemP, wMemR;
        compare(exe, bare, at, wStartP, wStartR, wMemP, wMemR);
        report("Windows, under Wine", wStartP, wStartR, wMemP, wMemR);
        struct stat file
        {
        };
        stat(argv[5], &file);
        std::printf("%-36s %7.2f MiB\n", "naslednik.exe", double(file.st_size) / 1048576.0);
    }
    return 0;
}
