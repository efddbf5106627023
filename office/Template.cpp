/*
 * Turns the bytes of an xlsx workbook into those of a template by rewriting one archive entry in
 * memory with libzip: the content-types part, whose workbook main type is swapped for the template
 * main type. The bytes are opened as an archive over a buffer source, and the entry is replaced.
 * The archive is then closed back into the same source, and the source is read out whole.
 * Conversion failures raise FileError through Refuse.
 */
#include "office/Template.h"

#include "office/FileBeside.h"
#include "office/XlsxWriter.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <memory>

namespace office {

namespace {

const char kContentTypes[] = "[Content_Types].xml";
const QByteArray kWorkbookType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const QByteArray kTemplateType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";

[[noreturn]] void Refuse(const QString &why) {
    throw FileError(QStringLiteral("The workbook cannot be made a template: %1").arg(why));
}

QString ErrorText(zip_error_t *error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

struct SourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

struct ArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

QByteArray ReadEntry(zip_t *archive, zip_uint64_t index, zip_uint64_t size) {
    // Entries larger than 64 MiB are refused before a buffer of that size is allocated.
    if (size > (64u << 20))
        Refuse(QStringLiteral("its content types are too large"));
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        Refuse(ErrorText(zip_get_error(archive)));
    QByteArray text(qsizetype(size), Qt::Uninitialized);
    // The entry is read in one call; a short read means it did not decompress whole.
    const zip_int64_t read = zip_fread(file, text.data(), size);
    zip_fclose(file);
    if (read != zip_int64_t(size))
        Refuse(QStringLiteral("its content types do not unpack whole"));
    return text;
}

// The archive held by source, written back into it, as bytes.
QByteArray ReadSource(zip_source_t *source) {
    zip_stat_t stat;
    // After zip_close the source holds the rewritten archive, so its stat size is the size of the
    // new bytes.
    if (zip_source_open(source) < 0 || zip_source_stat(source, &stat) < 0)
        Refuse(ErrorText(zip_source_error(source)));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    if (read != zip_int64_t(stat.size))
        Refuse(ErrorText(zip_source_error(source)));
    return bytes;
}

// Puts the template's content types, kept in types until the archive is closed, in the place of
// the workbook's.
void ReplaceTypes(zip_t *archive, QByteArray &types) {
    const zip_int64_t index = zip_name_locate(archive, kContentTypes, 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &stat) < 0)
        Refuse(QStringLiteral("it holds no content types"));
    const QByteArray text = ReadEntry(archive, zip_uint64_t(index), stat.size);
    // Exactly one occurrence of the workbook main type is required, so the replace below changes
    // one name and nothing else.
    if (text.count(kWorkbookType) != 1)
        Refuse(QStringLiteral("its content types name no workbook"));
    types = text;
    types.replace(kWorkbookType, kTemplateType);
    zip_source_t *part =
        zip_source_buffer(archive, types.constData(), zip_uint64_t(types.size()), 0);
    if (!part || zip_file_replace(archive, zip_uint64_t(index), part, 0) < 0) {
        // A source that a failed replace did not take over is freed here before refusing.
        zip_source_free(part);
        Refuse(ErrorText(zip_get_error(archive)));
    }
    // Stored, as the workbook's own time: the part is small, and whoever looks for the type
    // finds it unpacked.
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    zip_file_set_mtime(archive, zip_uint64_t(index), stat.mtime, 0);
}

} // namespace

QByteArray TemplateOfWorkbook(const QByteArray &xlsx) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source reads the caller's bytes without freeing them, and Source frees the source
    // object if anything below throws.
    const Source source(
        zip_source_buffer_create(xlsx.constData(), zip_uint64_t(xlsx.size()), 0, &error));
    if (!source)
        Refuse(ErrorText(&error));
    Archive archive(zip_open_from_source(source.get(), ZIP_CHECKCONS, &error));
    // On failure the source stays with Source, which frees it; the error is turned into text
    // before zip_error_fini clears it.
    if (!archive) {
        const QString why = ErrorText(&error);
        zip_error_fini(&error);
        Refuse(why);
    }
    // The archive takes the source over; kept, it holds the rewritten archive after closing.
    zip_source_keep(source.get());
    // types lives in this frame until zip_close has written the replaced entry out of it.
    QByteArray types;
    ReplaceTypes(archive.get(), types);
    // If closing fails, archive still owns the handle and ArchiveDiscard discards it while the
    // exception unwinds; on success zip_close has freed it, so release keeps it from being
    // discarded twice.
    if (zip_close(archive.get()) < 0)
        Refuse(ErrorText(zip_get_error(archive.get())));
    archive.release();
    return ReadSource(source.get());
}

// Reads the whole workbook file, converts it, and writes the template bytes as the scratch file's
// content; into is const, so placing the file stays with its owner.
void WriteTemplate(const QString &xlsxFile, const FileBeside &into) {
    QFile in(xlsxFile);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read \"%1\": %2")
                            .arg(QDir::toNativeSeparators(xlsxFile), in.errorString()));
    into.write(TemplateOfWorkbook(in.readAll()));
}

} // namespace office
