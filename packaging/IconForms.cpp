// Derives the installed forms of the window icon from its one source in
// resources/: a PNG for the desktop icon theme and a .ico for the Windows
// program file. Run by the build; the derived files are never kept by hand.
#include <QCoreApplication>
#include <QImage>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 4) {
        err << "usage: iconforms SOURCE.xpm OUT.png OUT.ico\n";
        return 2;
    }
    const QImage source(args[1]);
    if (source.isNull()) {
        err << "iconforms: cannot read " << args[1] << '\n';
        return 1;
    }
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    for (const auto &[path, format] : {std::pair{args[2], "PNG"}, std::pair{args[3], "ICO"}}) {
        if (!argb.save(path, format)) {
            err << "iconforms: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
