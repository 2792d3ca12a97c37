// Writes the seven pig pictures as pig0.png .. pig6.png, and the program's icon at each of its
// sizes as icon-16.png .. icon-128.png, into the folder named on the command line. Run it on
// qt/pictures/ after changing the drawing and commit the pictures it writes; the asset tests fail
// while the committed pictures and the drawing disagree.

#include "pigpictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        err << "usage: pigart <folder>\n";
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
    return 0;
}
