/*
 * Stores rows in append-only chunks, each field packed as a length byte followed by its bytes
 * minus trailing zeros. append returns a handle holding the chunk index in its high 32 bits and
 * the offset in its low 32. at, bytes, field and unpack find a row from its handle and step
 * through its length bytes; dropLast rewinds the last chunk to undo the latest append.
 */
#include "engine/QueryResult.h"

#include <algorithm>
#include <cstring>

namespace {

// Chunks grow from a page to this, so that a small result stays small and a large one is not
// made of many small allocations.
constexpr size_t kFirstChunk = 4096;
constexpr size_t kLargestChunk = size_t(1) << 20;

quint64 Where(size_t chunk, size_t offset) {
    return (quint64(chunk) << 32) | quint64(offset);
}

} // namespace

PackedRows::PackedRows(std::vector<int> widths) : m_widths(std::move(widths)) {}

quint64 PackedRows::append(const uchar *row) {
    // The packed size with nothing trimmed, so a row always fits in one chunk: widths {10, 4} give
    // 16.
    size_t most = 0;
    for (int width : m_widths)
        most += 1 + size_t(width);
    if (m_chunks.empty() || m_used.back() + most > m_chunkSize) {
        // Sizes double from 4096 up to 1 MiB; a row larger than that gets a chunk of its own size.
        m_chunkSize = std::max(most, m_chunks.empty() ? kFirstChunk
                                                      : std::min(2 * m_chunkSize, kLargestChunk));
        m_chunks.push_back(std::make_unique<uchar[]>(m_chunkSize));
        m_used.push_back(0);
    }
    const size_t start = m_used.back();
    uchar *out = m_chunks.back().get() + start;
    for (int width : m_widths) {
        int kept = width;
        // A field of only zeros keeps 0 bytes.
        while (kept > 0 && row[kept - 1] == 0)
            --kept;
        *out++ = static_cast<uchar>(kept);
        std::memcpy(out, row, size_t(kept));
        out += kept;
        row += width;
    }
    m_used.back() = size_t(out - m_chunks.back().get());
    return Where(m_chunks.size() - 1, start);
}

void PackedRows::dropLast(quint64 where) {
    // Only the last chunk is rewound, so this undoes just the row append returned last.
    m_used.back() = size_t(where & 0xffffffffu);
}

const uchar *PackedRows::at(quint64 where) const {
    return m_chunks[size_t(where >> 32)].get() + size_t(where & 0xffffffffu);
}

std::string_view PackedRows::bytes(quint64 where) const {
    const uchar *row = at(where);
    // Hopping over each length byte and its bytes ends at the row's packed end.
    const uchar *p = row;
    for (size_t i = 0; i < m_widths.size(); ++i)
        p += 1 + *p;
    return {reinterpret_cast<const char *>(row), size_t(p - row)};
}

const uchar *PackedRows::field(const uchar *row, int index, int &kept) const {
    for (int i = 0; i < index; ++i)
        row += 1 + *row;
    kept = *row;
    return row + 1;
}

void PackedRows::unpack(quint64 where, int index, uchar *out) const {
    int kept = 0;
    const uchar *bytes = field(at(where), index, kept);
    std::memcpy(out, bytes, size_t(kept));
    // Restores the trimmed zeros up to the field's declared width.
    std::memset(out + kept, 0, size_t(m_widths[size_t(index)] - kept));
}
