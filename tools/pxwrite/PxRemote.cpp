#include "tools/pxwrite/PxBridge.h"

#include <QIODevice>

#include <exception>

// The tests' table writer under Wine: the records are gathered here and the whole table handed to
// pxlib on the Linux side when it is finished (PxBridge.h). It writes the same file, by the same
// pxlib, as the Linux build's writer.

namespace pxw {

struct TableWriter::Impl {
    TableRequest request;
    int uncaughtAtStart = std::uncaught_exceptions();
    bool finished = false;
};

TableWriter::TableWriter(const QString &path, const std::vector<FieldSpec> &fields,
                         const TableOptions &options)
    : d(std::make_unique<Impl>()) {
    d->request.path = LinuxPath(path);
    d->request.fields = fields;
    d->request.options = options;
}

TableWriter::~TableWriter() {
    // Unwinding, the table was never completed: nothing is handed over.
    if (d && !d->finished && std::uncaught_exceptions() <= d->uncaughtAtStart)
        FinishOrWarn(*this);
}

void TableWriter::add(const std::vector<Value> &record) {
    d->request.records.push_back(record);
}

void TableWriter::finish() {
    if (d->finished)
        return;
    d->finished = true;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(kBridgeStreamVersion);
    out << d->request;
    CallPxlibBridge("write", request);
}

} // namespace pxw
