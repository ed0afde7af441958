// crateon-make-library OUT.db3 SAMPLES FOLDERS: writes the benchmarks' realistic
// generated library of that size to OUT.db3 (made once and kept in the temporary
// folder, as the benchmarks keep it), for looking at a large library in the window.
#include "RealisticLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool samplesOk = false;
    bool foldersOk = false;
    const int samples = arguments.value(2).toInt(&samplesOk);
    const int folders = arguments.value(3).toInt(&foldersOk);
    if (arguments.size() != 4 || !samplesOk || !foldersOk || samples <= 0 || folders <= 0) {
        QTextStream(stderr) << "usage: crateon-make-library OUT.db3 SAMPLES FOLDERS\n";
        return 2;
    }
    QFile::remove(arguments[1]);
    if (!QFile::copy(CachedRealisticLibrary(samples, folders), arguments[1])) {
        QTextStream(stderr) << "cannot write " << arguments[1] << "\n";
        return 1;
    }
    return 0;
}
