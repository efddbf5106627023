#include "app/ArchivePanel.h"

#include "app/DirectoryEdit.h"
#include "app/Main.h"
#include "app/Placing.h"
#include "engine/DateTime.h"
#include "settings/StationParms.h"
#include "tools/report/ArchiveCommand.h"
#include "tools/report/ArchiveIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The days the view lists: the last fortnight the archive holds.
constexpr int kDaysListed = 14;

} // namespace

ArchivePanel::ArchivePanel(QWidget *page) : QWidget(page) {
    setObjectName(QStringLiteral("ArchivePanel"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    LabelArchive = new QLabel(tr("Папка архива квоты"), this);
    LabelArchive->setObjectName(QStringLiteral("LabelArchive"));
    DEArchive = new DirectoryEdit(this);
    DEArchive->setObjectName(QStringLiteral("DEArchive"));
    BtnArchiveSave = new QPushButton(tr("Вести архив"), this);
    BtnArchiveSave->setObjectName(QStringLiteral("BtnArchiveSave"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(DEArchive, 1);
    folderRow->addWidget(BtnArchiveSave);
    PBArchive = new QProgressBar(this);
    PBArchive->setObjectName(QStringLiteral("PBArchive"));
    PBArchive->setVisible(false);
    LabelArchiveState = new QLabel(this);
    LabelArchiveState->setObjectName(QStringLiteral("LabelArchiveState"));
    LBArchive = new QListWidget(this);
    LBArchive->setObjectName(QStringLiteral("LBArchive"));
    LBArchive->setSelectionMode(QAbstractItemView::NoSelection);
    LBArchive->setWordWrap(true);
    BtnQuotaRule = new QPushButton(tr("Правило квоты"), this);
    BtnQuotaRule->setObjectName(QStringLiteral("BtnQuotaRule"));
    layout->addWidget(LabelArchive);
    layout->addLayout(folderRow);
    layout->addWidget(PBArchive);
    layout->addWidget(LabelArchiveState);
    layout->addWidget(LBArchive, 1);
    layout->addWidget(BtnQuotaRule, 0, Qt::AlignRight);

    // Where the rule's fields leave room, right of their save button: narrower than a push
    // button's least width, so a tool button as tight as its caption.
    BtnArchive = Place<QToolButton>(page, "BtnArchive", 120, 240, 64, 25);
    BtnArchive->setText(tr("Архив"));
    BtnArchive->setCursor(Qt::PointingHandCursor);
    for (QPushButton *button : {BtnArchiveSave, BtnQuotaRule})
        button->setAutoDefault(false);
    connect(BtnQuotaRule, &QPushButton::clicked, this, [this]() { hide(); });
    connect(BtnArchive, &QToolButton::clicked, this, [this]() {
        show();
        raise();
    });
    connect(BtnArchiveSave, &QPushButton::clicked, this,
            [this]() { TUVELMORA::RunAction([this]() { SaveFolder(); }); });
    page->installEventFilter(this);
    setGeometry(page->rect());
    raise();
    // Laid out while hidden too, so that its captions have their room before it first shows.
    layout->activate();
}

ArchivePanel::~ArchivePanel() {
    // A window closed during a catch-up ends it: what the archive indexed stays, the rest is made
    // by the next run. Nothing of the process may call back into a panel going away.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool ArchivePanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layout()->activate();
    }
    return QWidget::eventFilter(watched, event);
}

bool ArchivePanel::Running() const {
    return m_process != nullptr;
}

void ArchivePanel::Start(const QString &settingsFile) {
    m_settingsFile = settingsFile;
    const StationParms parms = LoadParms(settingsFile);
    DEArchive->setText(parms.ArchiveFolder);
    m_folder = ArchiveFolderPath(settingsFile, parms);
    ShowArchive();
    // The morning view with an archive; the rule's fields as they were without one.
    setVisible(!m_folder.isEmpty());
    if (m_folder.isEmpty()) {
        LabelArchiveState->setText(tr("Папка архива не задана."));
        emit caughtUp();
        return;
    }
    CatchUp();
}

void ArchivePanel::SaveFolder() {
    StationParms parms = LoadParms(m_settingsFile);
    parms.ArchiveFolder = DEArchive->text();
    SaveArchiveFolder(m_settingsFile, parms);
    if (!Running())
        Start(m_settingsFile);
}

void ArchivePanel::CatchUp() {
    // One at a time from this window; another program's run is refused by the archive's lock.
    if (m_process)
        return;
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("velmora-report"), {QCoreApplication::applicationDirPath()});
    if (program.isEmpty()) {
        LabelArchiveState->setText(tr("Не найдена программа velmora-report рядом с этой."));
        emit caughtUp();
        return;
    }
    m_total = m_done = 0;
    m_troubles.clear();
    m_failed.clear();
    m_pending.clear();
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this]() { ReadOutput(); });
    connect(m_process, &QProcess::finished, this, [this]() { Finished(); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Finished();
    });
    PBArchive->setRange(0, 0);
    PBArchive->setVisible(true);
    LabelArchiveState->setText(tr("Архив проверяется..."));
    m_process->start(program,
                     {QStringLiteral("--catch-up"), QStringLiteral("--ini"), m_settingsFile});
}

// The command's lines as they come: "to make: N", a line per day, the files changed or gone.
void ArchivePanel::ReadOutput() {
    m_pending += m_process->readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (line.startsWith(archive_lines::kToMake)) {
            m_total = line.mid(archive_lines::kToMake.size()).toInt();
            PBArchive->setRange(0, std::max(m_total, 1));
        } else if (line.startsWith(archive_lines::kChanged)) {
            m_troubles
                << tr("Изменен после архивации: %1").arg(line.mid(archive_lines::kChanged.size()));
        } else if (line.startsWith(archive_lines::kMissing)) {
            m_troubles << tr("Пропал из архива: %1").arg(line.mid(archive_lines::kMissing.size()));
        } else if (line.contains(archive_lines::kFailed)) {
            m_failed << tr("Не удалось заархивировать %1: %2")
                            .arg(ShortDateText(QDate::fromString(line.left(10), Qt::ISODate)),
                                 line.section(archive_lines::kFailed, 1));
            ++m_done;
        } else if (line.contains(archive_lines::kMade)) {
            ++m_done;
        } else {
            continue;
        }
        PBArchive->setValue(m_done);
        LabelArchiveState->setText(tr("Архив догоняется: %1 из %2").arg(m_done).arg(m_total));
    }
}

void ArchivePanel::Finished() {
    if (!m_process)
        return;
    ReadOutput();
    const QString errors = QString::fromUtf8(m_process->readAllStandardError()).trimmed();
    const bool started = m_process->error() != QProcess::FailedToStart;
    m_process->deleteLater();
    m_process = nullptr;
    PBArchive->setVisible(false);
    ShowArchive();
    if (!started)
        LabelArchiveState->setText(tr("Не удалось запустить velmora-report."));
    else if (!errors.isEmpty() && m_failed.isEmpty()) {
        LabelArchiveState->setText(tr("Архив не проверен: смотрите список."));
        LBArchive->insertItem(0, errors);
    } else
        LabelArchiveState->setText(
            m_troubles.isEmpty() && m_failed.isEmpty()
                ? tr("Архив в порядке: новых дней %1.").arg(m_done - int(m_failed.size()))
                : tr("В архиве есть неполадки: смотрите список."));
    emit caughtUp();
}

namespace {

// A day of the index as the view words it, in the window's language.
QString DayText(const ArchiveEntry &entry) {
    const QString date = ShortDateText(entry.date);
    if (entry.state == ArchiveState::Gap)
        return ArchivePanel::tr("%1: нет записей").arg(date);
    if (entry.verdict == archive_words::kNoSongs)
        return ArchivePanel::tr("%1: нет песен").arg(date);
    QString text;
    if (entry.verdict == archive_words::kMet) {
        text = ArchivePanel::tr("%1: квота выполнена").arg(date);
    } else {
        const QString share = QLocale().toString(entry.worstShare.toDouble(), 'f', 1);
        const QString lacking = entry.basis == archive_words::kTime
                                    ? ArchivePanel::tr("не хватает секунд: %1").arg(entry.lacking)
                                    : ArchivePanel::tr("не хватает песен: %1").arg(entry.lacking);
        text = ArchivePanel::tr("%1: квота не выполнена в %2; хуже всего %3: %4%, %5")
                   .arg(date, entry.missed, entry.worstInterval, share, lacking);
    }
    if (!entry.nearMissed.isEmpty())
        text += ArchivePanel::tr("; на грани в %1").arg(entry.nearMissed);
    return text;
}

} // namespace

void ArchivePanel::ShowArchive() {
    LBArchive->clear();
    if (m_folder.isEmpty())
        return;
    const Result<QList<ArchiveEntry>> index =
        ReadArchiveIndex(QDir(m_folder).filePath(kArchiveIndexName));
    if (!index) {
        LBArchive->addItem(index.error());
        return;
    }
    QList<ArchiveEntry> days = *index;
    std::sort(days.begin(), days.end(),
              [](const ArchiveEntry &a, const ArchiveEntry &b) { return a.date > b.date; });
    for (const ArchiveEntry &day : days.mid(0, kDaysListed))
        LBArchive->addItem(DayText(day));
    for (const QString &line : m_failed + m_troubles)
        LBArchive->addItem(line);
}
