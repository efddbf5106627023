#pragma once

// Under Wine the tests' tables are still written (and read back) by pxlib, which has no Windows
// build here: a Windows test program hands the table to a Linux program on the same machine (the
// test folder's pxlib bridge, named by VELMORA_PXLIB_BRIDGE) and waits for its answer. Requests
// and answers are files in QDataStream's form.

#include "tools/pxwrite/PxWriter.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <type_traits>
#include <variant>

namespace pxw {

// Both sides write and read with this version, whatever their Qt.
constexpr QDataStream::Version kBridgeStreamVersion = QDataStream::Qt_6_4;

// A variant as its alternative's index and value.
template <typename... T> void PutVariant(QDataStream &out, const std::variant<T...> &value) {
    out << quint8(value.index());
    std::visit(
        [&out](const auto &alternative) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(alternative)>, std::monostate>)
                out << alternative;
        },
        value);
}

template <size_t I = 0, typename Variant>
void GetVariant(QDataStream &in, Variant &value, int index = -1) {
    if (index < 0) {
        quint8 stored = 0;
        in >> stored;
        index = stored;
    }
    if constexpr (I < std::variant_size_v<Variant>) {
        if (index != int(I))
            return GetVariant<I + 1>(in, value, index);
        std::variant_alternative_t<I, Variant> alternative{};
        if constexpr (!std::is_same_v<decltype(alternative), std::monostate>)
            in >> alternative;
        value = std::move(alternative);
    } else {
        in.setStatus(QDataStream::ReadCorruptData);
    }
}

// A whole table to write.
struct TableRequest {
    QString path;
    std::vector<FieldSpec> fields;
    TableOptions options;
    std::vector<std::vector<Value>> records;
};
QDataStream &operator<<(QDataStream &out, const TableRequest &request);
QDataStream &operator>>(QDataStream &in, TableRequest &request);

// Runs the bridge's `verb` on the request and returns the answer's payload; throws
// std::runtime_error with the bridge's message when it failed or did not answer. Linux's tests
// call it too, to see the bridge answer as pxlib does.
QByteArray CallPxlibBridge(const QByteArray &verb, const QByteArray &request);
// A path as the Linux side names it: itself on Linux.
QString LinuxPath(const QString &path);

} // namespace pxw
