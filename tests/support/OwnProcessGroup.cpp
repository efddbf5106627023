#include "tests/support/OwnProcessGroup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
bool GroupGone(qint64 group) {
    return ::kill(-pid_t(group), 0) != 0 && errno == ESRCH;
}

// Waits for the group to empty, within a bound: a group that outlives it is sent the next signal.
bool WaitForGroup(QProcess &leader, qint64 group, int ms) {
    if (leader.state() != QProcess::NotRunning)
        leader.waitForFinished(ms); // reaps the leader, which would otherwise keep the group
    QElapsedTimer clock;
    clock.start();
    while (!GroupGone(group)) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}
#endif

} // namespace

OwnProcessGroup::OwnProcessGroup(QProcess &process) : m_process(process) {
#ifdef Q_OS_UNIX
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
}

bool OwnProcessGroup::start(const QString &program, const QStringList &arguments) {
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return false;
    m_group = m_process.processId();
    return true;
}

void OwnProcessGroup::end() {
    if (m_group <= 0)
        return;
#ifdef Q_OS_UNIX
    ::kill(-pid_t(m_group), SIGTERM);
    if (!WaitForGroup(m_process, m_group, 30000)) {
        ::kill(-pid_t(m_group), SIGKILL);
        WaitForGroup(m_process, m_group, 30000);
    }
#else
    m_process.kill();
    m_process.waitForFinished();
#endif
    m_group = 0;
}

bool ProcessRunning(qint64 pid) {
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the parenthesised command name, which may itself hold blanks.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' &&
           line.at(close + 2) != 'X';
#elif defined(Q_OS_UNIX)
    return ::kill(pid_t(pid), 0) == 0;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

bool WriteStandInOffice(const QString &folder, const QString &pidFile) {
    QFile script(folder + QStringLiteral("/soffice"));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // The id is written whole before the file gets its name, so a reader never sees half of it.
    const QByteArray text =
        "#!/bin/sh\n"
        "sh -c 'echo $$ > \"$1.part\" && mv \"$1.part\" \"$1\" && exec sleep 600' "
        "program-proper \"" +
        QFile::encodeName(pidFile) +
        "\" &\n"
        "wait\n";
    return script.write(text) == text.size() && script.flush() &&
           script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void KillProcess(qint64 pid) {
    if (pid > 0 && ProcessRunning(pid))
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(pid)});
}
