/*
 * Runs a program on the Linux side and gives a file's path as that program names it. On Windows
 * the program and its arguments are written with the bridge's stream version and sent as a "run"
 * request to the pxlib bridge. The reply is read back as whether the program finished, its exit
 * code, its output and its errors. Elsewhere QProcess runs the program here, and paths pass
 * through unchanged.
 */
#include "tests/support/LinuxProgram.h"

#include "tests/support/TestSupport.h"

#include <QDataStream>
#include <QIODevice>
#include <QProcess>

#include <exception>

#ifdef Q_OS_WIN
#include "tools/pxwrite/PxBridge.h"

LinuxProgramRun RunLinuxProgram(const QString &program, const QStringList &arguments) {
    LinuxProgramRun run;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(pxw::kBridgeStreamVersion);
    out << program << arguments;
    try {
        QDataStream in(pxw::CallPxlibBridge("run", request));
        in.setVersion(pxw::kBridgeStreamVersion);
        qint32 exitCode = -1;
        in >> run.finished >> exitCode >> run.out >> run.err;
        run.exitCode = exitCode;
    } catch (const std::exception &error) {
        // A failed bridge call reads as a run that did not finish, with the exception's message as
        // its errors.
        run.finished = false;
        run.err = error.what();
    }
    return run;
}

QString LinuxPath(const QString &path) {
    return pxw::LinuxPath(path);
}

QString LinuxBinDir() {
    const QString bridge = qEnvironmentVariable("VELMORA_PXLIB_BRIDGE");
    // The text up to the variable's last '/', so "/x/build/bin/bridge" gives "/x/build/bin". With
    // no '/', lastIndexOf gives -1 and left() keeps the whole value.
    return bridge.left(bridge.lastIndexOf(QLatin1Char('/')));
}

#else

LinuxProgramRun RunLinuxProgram(const QString &program, const QStringList &arguments) {
    LinuxProgramRun run;
    QProcess process;
    process.start(program, arguments);
    run.finished = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString LinuxPath(const QString &path) {
    return path;
}

QString LinuxBinDir() {
    return BinDir();
}

#endif
