#pragma once

#include <QByteArray>
#include <QString>

namespace office {

// A file made beside the name it is meant for, under a hidden name of its own, and renamed to
// that name once complete: nobody sees it half-written, and one never placed is removed. It is
// created as a new file, so it gets the permissions the process gives every new file (the
// umask's, on Unix), as it would under its final name; a temporary file's owner-only mode would
// lock out the people the user shares the folder with.
//
// Failures raise FileError with the failure text given, followed by what the system said.
class FileBeside {
public:
    FileBeside(const QString &target, const QString &failure);
    ~FileBeside();
    FileBeside(const FileBeside &) = delete;
    FileBeside &operator=(const FileBeside &) = delete;

    QString path() const { return m_path; }
    // Writes the bytes as the file's whole content.
    void write(const QByteArray &bytes) const;
    // Raises the failure with the reason given.
    [[noreturn]] void fail(const QString &reason) const;
    // Renames it to name: false when the name is taken (nothing is replaced).
    bool placeAs(const QString &name);
    // Renames it to name, replacing whatever stood there.
    void placeReplacing(const QString &name);

private:
    QString m_path;
    QString m_failure;
    bool m_placed = false;
};

// What the system says of an error number of the C library ("No space left on device").
QString SystemErrorText(int error);

} // namespace office
