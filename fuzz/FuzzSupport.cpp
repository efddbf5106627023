#include "fuzz/FuzzSupport.h"

#include "engine/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

QString FuzzDir() {
    // In memory where the system offers it: the settings file is synced to disk on every write,
    // which would otherwise hold a fuzzer to a few runs a second.
    const QString shm = QStringLiteral("/dev/shm");
    const QString base =
        QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/velmora-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        std::abort();
    }
    return dir.path();
}

QString WriteFuzzFile(const QString &name, const QByteArray &bytes) {
    const QString path = FuzzDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

namespace {
int g_reached = 0;
} // namespace

void FuzzReached() {
    ++g_reached;
}

int FuzzReachedCount() {
    return g_reached;
}

void FuzzWithoutPauses() {
    paradox::ReadPatience patience;
    patience.firstPauseMs = 0;
    paradox::SetReadPatience(patience);
}
