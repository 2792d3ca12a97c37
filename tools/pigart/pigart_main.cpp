// Writes the seven pig pictures as pig0.png .. pig6.png, and the program's icon at each of its
// sizes as icon-16.png .. icon-128.png, into the folder named on the command line; given a second
// path, writes the Windows program's icon file there as well. Run it as
//   pigart qt/pictures win32/resources/hgs-player.ico
// after changing the drawing and commit what it writes; the asset tests fail while the committed
// pictures and the drawing disagree.

#include "pigpictures.h"
#include "windowsicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 && arguments.size() != 3) {
        err << "usage: pigart <folder> [<windows icon file>]\n";
        return 2;
    }

    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "pigart: cannot create folder " << folder.path() << '\n';
        return 1;
    }
    for (int index = 0; index < hgs::pigart::kPictureCount; ++index) {
        const QString path = folder.filePath(QStringLiteral("pig%1.png").arg(index));
        if (!hgs::drawnPigPicture(index).save(path, "PNG")) {
            err << "pigart: cannot write " << path << '\n';
            return 1;
        }
    }
    for (const int size : hgs::pigart::kIconSizes) {
        const QString path = folder.filePath(QStringLiteral("icon-%1.png").arg(size));
        if (!hgs::drawnIcon(size).save(path, "PNG")) {
            err << "pigart: cannot write " << path << '\n';
            return 1;
        }
    }
    if (arguments.size() == 3) {
        // Whole or not at all: the resource compiler would take half a file in.
        QSaveFile icon(arguments.at(2));
        if (!icon.open(QIODevice::WriteOnly) || icon.write(hgs::windowsIconFile()) < 0 ||
            !icon.commit()) {
            err << "pigart: cannot write " << arguments.at(2) << '\n';
            return 1;
        }
    }
    return 0;
}
