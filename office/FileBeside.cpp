/*
 * Creates a hidden scratch file with a random name in the target's folder, lets the caller fill
 * it, and renames it into place, either onto a free name only or replacing what stands there. A
 * failure in any step throws FileError through fail, with the caller's failure text first, and the
 * destructor deletes a file that was never placed.
 */
#include "office/FileBeside.h"

#include "office/XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace office {

namespace {

// Six random characters from the 62 letters and digits go between a fixed hidden prefix and .part;
// sizeof letters minus one leaves out the terminating null.
QString scratchName() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QStringLiteral(".velmora-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name + QStringLiteral(".part");
}

} // namespace

QString SystemErrorText(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

FileBeside::FileBeside(const QString &target, const QString &failure) : m_failure(failure) {
    const QString folder = QFileInfo(target).absolutePath();
    // Up to 100 names are tried. A failed open counts as a name clash only when a file or link
    // already stands under the candidate, and any other failure throws at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + QLatin1Char('/') + scratchName();
        QFile file(candidate);
        // Exclusive: a new file of our own, with the mode a new file gets.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_path = candidate;
            return;
        }
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            fail(file.errorString());
    }
    fail(QStringLiteral("no free name for a new file in \"%1\"")
             .arg(QDir::toNativeSeparators(folder)));
}

// Unless placeAs or placeReplacing succeeded, the scratch file is deleted here.
FileBeside::~FileBeside() {
    if (!m_placed && !m_path.isEmpty())
        QFile::remove(m_path);
}

void FileBeside::write(const QByteArray &bytes) const {
    QFile file(m_path);
    // Reopens with Truncate, so each call replaces what an earlier write left; a short write or a
    // failed flush is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        fail(file.errorString());
}

void FileBeside::fail(const QString &reason) const {
    throw FileError(m_failure + QStringLiteral(": ") + reason);
}

bool FileBeside::placeAs(const QString &name) {
    // Qt's rename never replaces a file.
    QFile file(m_path);
    if (file.rename(name)) {
        m_placed = true;
        return true;
    }
    const QFileInfo info(name);
    // A failed rename onto a taken name returns false and keeps the scratch file for another try;
    // any other failure throws.
    if (info.exists() || info.isSymLink())
        return false;
    fail(file.errorString());
}

void FileBeside::placeReplacing(const QString &name) {
    // Qt renames only to a free name; the standard library's rename replaces at one stroke.
    std::error_code error;
    std::filesystem::rename(QFileInfo(m_path).filesystemAbsoluteFilePath(),
                            QFileInfo(name).filesystemAbsoluteFilePath(), error);
    if (error)
        fail(QString::fromStdString(error.message()));
    m_placed = true;
}

} // namespace office
