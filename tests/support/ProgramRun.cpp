#include "tests/support/ProgramRun.h"

#include <QProcess>

ProgramRun RunProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Describe(const ProgramRun &run) {
    return QStringLiteral("status %1\nout: %2\nerr: %3")
        .arg(run.status)
        .arg(run.out.join(u'\n'), run.err);
}
