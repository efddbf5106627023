#include "viewer/Platform.h"

#include "settings/SettingsPath.h"
#include "viewer/Template.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#else
#include <QDir>

#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>
#endif

namespace viewer::platform {

#ifdef Q_OS_UNIX

namespace {

// Whether the locale of that name is installed and encodes characters in UTF-8.
bool IsUtf8Locale(const QString &name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name.toLocal8Bit().constData(), locale_t(0));
    if (locale == locale_t(0))
        return false;
    const bool utf8 = qstrcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
}

constexpr int kDeferred[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kDeferredCount = int(std::size(kDeferred));

// What the handler may touch: a lock-free group id and the signal that came.
std::atomic<pid_t> g_group{0};
volatile std::sig_atomic_t g_signal = 0;
struct sigaction g_previous[kDeferredCount];
bool g_installed[kDeferredCount] = {};

void OnInterrupt(int signal) {
    const pid_t group = g_group.load();
    if (group > 0)
        ::kill(-group, SIGKILL);
    g_signal = signal;
}

bool GroupGone(pid_t group) {
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}

} // namespace

bool OwnedByCurrentUser(const QFileInfo &info) {
    return info.ownerId() == uint(::getuid());
}

bool MakeOwnerOnly(const QString &folder) {
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    return (QFileInfo(folder).permissions() & ~ownerOnly).toInt() == 0 ||
           QFile::setPermissions(folder, ownerOnly);
}

QProcessEnvironment WithUtf8CharacterType(QProcessEnvironment environment) {
    // The character type comes from LC_ALL, else LC_CTYPE, else LANG; nothing set is "C".
    // LC_ALL overrides every category, so where it is set it has to change; otherwise only
    // LC_CTYPE does, and the application still speaks the user's language.
    const bool all = !environment.value(QStringLiteral("LC_ALL")).isEmpty();
    QString name;
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = environment.value(QLatin1String(variable));
        if (!name.isEmpty())
            break;
    }
    if (!IsUtf8Locale(name.isEmpty() ? QStringLiteral("C") : name))
        environment.insert(all ? QStringLiteral("LC_ALL") : QStringLiteral("LC_CTYPE"),
                           QStringLiteral("C.UTF-8"));
    return environment;
}

QStringList ProgramFolders() {
    return {};
}

bool StartTemplateProgram(const QString &) {
    return false;
}

void LeadOwnGroup(QProcess &process) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void EndGroup(QProcess &process, qint64 leader) {
    const pid_t group = pid_t(leader);
    if (group <= 0)
        return;
    // While any process of the group is left its id cannot name another group.
    ::kill(-group, SIGKILL);
    process.waitForFinished(-1);
    // Killed processes need a moment to go; what outlives a generous bound is not waited for.
    QElapsedTimer clock;
    clock.start();
    while (!GroupGone(group) && clock.elapsed() < 10'000)
        QThread::msleep(10);
}

DeferredInterrupts::DeferredInterrupts() {
    g_group = 0;
    g_signal = 0;
    for (int i = 0; i < kDeferredCount; ++i) {
        struct sigaction previous = {};
        g_installed[i] = false;
        if (::sigaction(kDeferred[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        g_installed[i] = ::sigaction(kDeferred[i], &action, &g_previous[i]) == 0;
    }
}

DeferredInterrupts::~DeferredInterrupts() {
    g_group = 0;
    for (int i = 0; i < kDeferredCount; ++i) {
        if (g_installed[i])
            ::sigaction(kDeferred[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    if (const int signal = g_signal) {
        g_signal = 0;
        ::raise(signal);
    }
}

void DeferredInterrupts::watch(qint64 group) {
    g_group = pid_t(group);
    if (g_signal && group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

bool DeferredInterrupts::interrupted() const {
    return g_signal != 0;
}

#else

bool OwnedByCurrentUser(const QFileInfo &) {
    return true;
}

bool MakeOwnerOnly(const QString &) {
    return true;
}

QProcessEnvironment WithUtf8CharacterType(QProcessEnvironment environment) {
    return environment;
}

QStringList ProgramFolders() {
    QStringList folders;
    for (const QString &programs : settings::ProgramFilesFolders())
        folders.append(programs + QStringLiteral("/LibreOffice/program"));
    return folders;
}

bool StartTemplateProgram(const QString &file) {
    // The program behind the type's default verb; the "Unknown" type, which only asks the user,
    // does not count.
    wchar_t program[MAX_PATH];
    DWORD size = MAX_PATH;
    if (FAILED(AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, L".xltx", nullptr,
                                 program, &size)))
        return false;
    const Result<QString> shown = WriteTemplateBeside(file);
    if (!shown)
        return false;
    // The default verb: Excel registers "New" for its templates, a new workbook made from one.
    const std::wstring path = QDir::toNativeSeparators(*shown).toStdWString();
    const HINSTANCE started =
        ShellExecuteW(nullptr, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(started) > 32;
}

namespace {

// The job object the child and everything it starts belong to: LibreOffice's soffice.exe runs
// soffice.bin, which outlives a launcher ended alone. Closed with the QProcess, whose child it
// belongs to, and then ends whatever of the job still runs.
class Job : public QObject {
public:
    explicit Job(QProcess &process) : QObject(&process) {
        m_handle = CreateJobObjectW(nullptr, nullptr);
        if (!m_handle)
            return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(m_handle, JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
    }
    ~Job() override {
        if (m_handle)
            CloseHandle(m_handle);
    }
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    // The child, started suspended so that it can start nothing before it is in the job, is put
    // in and let run. Had that failed, it runs outside the job, as it would without one.
    void adopt(qint64 pid) {
        const HANDLE process =
            OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(pid));
        if (process) {
            if (m_handle)
                AssignProcessToJobObject(m_handle, process);
            CloseHandle(process);
        }
        const HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (threads == INVALID_HANDLE_VALUE)
            return;
        THREADENTRY32 thread{};
        thread.dwSize = sizeof thread;
        for (BOOL more = Thread32First(threads, &thread); more;
             more = Thread32Next(threads, &thread)) {
            if (thread.th32OwnerProcessID != DWORD(pid))
                continue;
            if (const HANDLE handle =
                    OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread.th32ThreadID)) {
                ResumeThread(handle);
                CloseHandle(handle);
            }
        }
        CloseHandle(threads);
    }
    void end() {
        if (m_handle)
            TerminateJobObject(m_handle, 1);
    }

private:
    HANDLE m_handle = nullptr;
};

} // namespace

void LeadOwnGroup(QProcess &process) {
    Job *job = new Job(process);
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_SUSPENDED; });
    // Qt tells of the start before start() returns, so the child is let run at once.
    QObject::connect(&process, &QProcess::started, job,
                     [job, &process] { job->adopt(process.processId()); });
}

void EndGroup(QProcess &process, qint64) {
    for (QObject *child : process.children()) {
        if (Job *job = dynamic_cast<Job *>(child))
            job->end();
    }
    process.kill();
    process.waitForFinished(-1);
}

DeferredInterrupts::DeferredInterrupts() = default;
DeferredInterrupts::~DeferredInterrupts() = default;
void DeferredInterrupts::watch(qint64) {}
bool DeferredInterrupts::interrupted() const {
    return false;
}

#endif

} // namespace viewer::platform
