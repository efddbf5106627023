#pragma once

#include <QByteArray>
#include <QString>

// Bytes as they stand on disk, for tests that write a file by hand or compare one to the byte.

// A file's whole content; empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
// Replaces the file's content; a failure fails the running test.
void WriteBytes(const QString &path, const QByteArray &bytes);
// Replaces target by source at once, as a writer saving a whole new file does; on Windows once no
// reader holds the target open (it tries again meanwhile, up to ten thousand times).
bool RenameOver(const QString &source, const QString &target);
// A text as the settings file holds it.
QByteArray Cp1251(const QString &text);

// An unsigned number of `size` bytes (1 to 4), least significant first, as table and memo file
// headers hold their words; read from `at`, or made into bytes.
quint32 LittleEndian(const QByteArray &bytes, int at, int size);
QByteArray LittleEndianBytes(quint32 value, int size);
// Writes such a number over the bytes at `at`.
void PutLittleEndian(QByteArray &bytes, int at, quint32 value, int size);

// In a Paradox table's bytes: where data block n (from 1) starts, and where record i (from 0)
// starts, the blocks full and chained in file order as pxlib writes them.
int BlockOffset(const QByteArray &bytes, int n);
int RecordOffset(const QByteArray &bytes, int i);
