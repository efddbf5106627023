#include "settings/StationParms.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString g_pathOverride;
}

QString TrimControls(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString SettingsFilePath() {
    if (!g_pathOverride.isEmpty())
        return g_pathOverride;
    const QString exe = QCoreApplication::applicationFilePath();
#ifdef Q_OS_WIN
    // velmora.exe -> velmora.ini: only the last extension is replaced.
    const QFileInfo info(exe);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return info.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".ini");
#else
    // Executables carry no extension here; a dot in the name is part of the name.
    return exe + QStringLiteral(".ini");
#endif
}

void SetSettingsFilePathOverride(const QString &path) {
    g_pathOverride = path;
}
