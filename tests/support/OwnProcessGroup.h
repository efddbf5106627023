#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program a test starts that may start others: LibreOffice's launcher runs its program proper
// as a child, and a first start on a new profile restarts that as a process of its own. Started
// through this, the program leads a process group of its own, and the whole group is ended
// when the test is done with it, whatever way the test leaves.
class OwnProcessGroup {
public:
    explicit OwnProcessGroup(QProcess &process);
    ~OwnProcessGroup() { end(); }
    OwnProcessGroup(const OwnProcessGroup &) = delete;
    OwnProcessGroup &operator=(const OwnProcessGroup &) = delete;

    // Starts the program; false when it could not be started.
    bool start(const QString &program, const QStringList &arguments);
    // Asks every process of the group to end, then makes it.
    void end();

private:
    QProcess &m_process;
    qint64 m_group = 0;
};

// Whether a process of that id is running (neither gone nor only waiting to be reaped).
bool ProcessRunning(qint64 pid);

// Writes into folder an executable "soffice" that stands in for LibreOffice's launcher: it starts
// a program proper that never finishes and waits for it, as the real launcher waits for its
// program. The program proper writes its process id into pidFile once it runs. Put folder first
// on PATH. False when the file could not be written.
bool WriteStandInOffice(const QString &folder, const QString &pidFile);

// Ends the process of that id, if it still runs (a stand-in a test started, left behind).
void KillProcess(qint64 pid);
