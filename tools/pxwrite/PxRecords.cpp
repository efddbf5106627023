/*
 * The playlist and style writers each make one TableWriter, add the rows in order and call finish
 * themselves, so a failure to complete the file reaches the caller as an exception. Rows with
 * unset optional members become empty values, which the writer stores as "no value".
 */
#include "tools/pxwrite/PxWriter.h"

#include <exception>
#include <type_traits>

// The suite's tables and whole tables at once, through the writer of this platform: pxlib here on
// Linux, pxlib on the Linux side under Wine (PxRemote.cpp).

namespace pxw {

// For destructors, which must not throw: a failure to finish is only logged.
void FinishOrWarn(TableWriter &writer) {
    try {
        writer.finish();
    } catch (const std::exception &error) {
        qWarning("%s", error.what());
    }
}

void WriteTable(const QString &path, const std::vector<FieldSpec> &fields,
                const std::vector<std::vector<Value>> &records, const TableOptions &options) {
    TableWriter writer(path, fields, options);
    for (const auto &record : records)
        writer.add(record);
    writer.finish();
}

std::vector<FieldSpec> PlaylistFields() {
    return {{"FDate", Type::Date},        {"FHour", Type::Short},        {"FNumber", Type::Long},
            {"FTime", Type::Time},        {"FIsJingle", Type::Logical},  {"FName", Type::Alpha, 80},
            {"FArtist", Type::Alpha, 60}, {"FLanguage", Type::Alpha, 80}};
}

namespace {
// An int is widened to qint64 because the writer takes whole numbers only in that form; any other
// type goes through as it is.
template <typename T> Value Optional(const std::optional<T> &value) {
    if (!value)
        return std::monostate{};
    if constexpr (std::is_same_v<T, int>)
        return qint64(*value);
    else
        return *value;
}
} // namespace

std::vector<Value> ToRecord(const PlaylistRow &row) {
    // The order must match PlaylistFields, value for field.
    return {Optional(row.date),   Optional(row.hour), Optional(row.number), Optional(row.timeMs),
            Optional(row.jingle), Optional(row.name), Optional(row.artist), Optional(row.language)};
}

void WritePlaylist(const QString &path, const std::vector<PlaylistRow> &rows) {
    TableWriter writer(path, PlaylistFields());
    for (const PlaylistRow &row : rows)
        writer.add(ToRecord(row));
    writer.finish();
}

std::vector<FieldSpec> StyleFields() {
    return {{"FType", Type::Short}, {"FName", Type::Alpha, 80}};
}

void WriteStyles(const QString &path, const std::vector<StyleRow> &rows) {
    TableWriter writer(path, StyleFields());
    // Type then name, the order of StyleFields.
    for (const StyleRow &row : rows)
        writer.add({Optional(row.type), Optional(row.name)});
    writer.finish();
}

} // namespace pxw
