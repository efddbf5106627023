/*
 * Runs a program either as a child process or as a main function inside this process, and returns
 * the same ProgramRun either way: its status, its output's lines and its error text. A run inside
 * this process hands main two scratch C streams, then flushes, rewinds and reads each back as
 * UTF-8. Both ways turn Windows separators in what was printed into '/'.
 */
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace {

// A file for writing and reading back, removed once done with.
class ScratchStream {
public:
    ScratchStream() {
        QTemporaryFile named(QDir::tempPath() + QStringLiteral("/velmora-said-XXXXXX"));
        // The file is kept after this object goes, because it is reopened by name with the C
        // library and removed in the destructor.
        named.setAutoRemove(false);
        if (!named.open()) {
            m_why = named.errorString();
            return;
        }
        m_path = named.fileName();
        // Closed so that fopen can reopen it by path. "w+b" truncates it and allows reading it
        // back later.
        named.close();
#ifdef Q_OS_WIN
        m_stream = _wfopen(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_path).utf16()), L"w+b");
#else
        m_stream = std::fopen(QFile::encodeName(m_path).constData(), "w+b");
#endif
        if (!m_stream)
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ScratchStream() {
        if (m_stream)
            std::fclose(m_stream);
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    ScratchStream(const ScratchStream &) = delete;
    ScratchStream &operator=(const ScratchStream &) = delete;

    FILE *get() const {
        return m_stream;
    }
    QString why() const {
        // The path is empty when the temporary file itself could not be made, so only the reason
        // shows.
        return m_path + QStringLiteral(": ") + m_why;
    }

private:
    QString m_path, m_why;
    FILE *m_stream = nullptr;
};

QString ReadBack(FILE *stream) {
    std::fflush(stream);
    // Flushed and rewound so that the QFile below reads everything main wrote, from the first
    // byte.
    std::rewind(stream);
    QFile file;
    // An open failure gives empty text rather than an error.
    return file.open(stream, QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The programs name files with Windows' separator there; the tests make their paths with '/'.
QString AsTestsSpell(const QString &said) {
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(said);
#else
    return said;
#endif
}

QStringList OutputLines(const QString &out) {
    // Split on '\n' alone: a '\r' before it stays on its line, and empty lines are dropped.
    return AsTestsSpell(out).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

ProgramRun RunHere(const std::function<int(FILE *out, FILE *err)> &main) {
    ProgramRun run;
    const ScratchStream out, err;
    if (!out.get() || !err.get()) {
        // Names the stream that failed, out's reason first, and leaves status at -1.
        run.err = QStringLiteral("no scratch file: ") + (out.get() ? err : out).why();
        return run;
    }
    run.status = main(out.get(), err.get());
    run.out = OutputLines(ReadBack(out.get()));
    run.err = AsTestsSpell(ReadBack(err.get()));
    return run;
}

ProgramRun RunProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    // A timeout, a crash or a failed start leave status at -1, and err carries QProcess's
    // description of what went wrong.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.status = process.exitCode();
    run.out = OutputLines(QString::fromUtf8(process.readAllStandardOutput()));
    run.err = AsTestsSpell(QString::fromUtf8(process.readAllStandardError()));
    return run;
}

QString Describe(const ProgramRun &run) {
    return QStringLiteral("status %1\nout: %2\nerr: %3")
        .arg(run.status)
        .arg(run.out.join(u'\n'), run.err);
}
