// The plays per song, compact: a year of a station's air can hold some 150,000 distinct songs,
// and each of them is kept while the period's items are read. Each text is held once, in
// UTF-16 in large blocks; a song is a small record of numbers found through a table of indices.

#include "report/QuotaEvidence.h"

#include "engine/DateTime.h"

#include <QHashFunctions>

#include <algorithm>
#include <deque>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Slots of an open-addressing table: an index plus one, 0 for an empty slot. Grown by doubling
// while more than three quarters full.
class SlotTable {
public:
    // The slot of the key: the one whose index same() accepts, or the empty one where it goes.
    template <typename Same> quint32 &find(size_t hash, Same same) {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            quint32 &slot = m_slots[at];
            if (slot == 0 || same(slot - 1))
                return slot;
        }
    }
    // Makes room for one more; hashOf tells the hash of an index held.
    template <typename HashOf> void reserveOne(size_t held, HashOf hashOf) {
        if ((held + 1) * 4 <= m_slots.size() * 3)
            return;
        std::vector<quint32> old(m_slots.size() * 2, 0);
        old.swap(m_slots);
        for (const quint32 slot : old) {
            if (slot != 0)
                find(hashOf(slot - 1), [](quint32) { return false; }) = slot;
        }
    }

private:
    std::vector<quint32> m_slots = std::vector<quint32>(64, 0);
};

// Each distinct text once, under a number of its own.
class Texts {
public:
    quint32 intern(QStringView text) {
        m_index.reserveOne(m_refs.size(), [this](quint32 id) { return qHash(view(id)); });
        quint32 &slot = m_index.find(qHash(text), [&](quint32 id) { return view(id) == text; });
        if (slot == 0) {
            m_refs.push_back(store(text));
            slot = quint32(m_refs.size());
        }
        return slot - 1;
    }
    QStringView view(quint32 id) const {
        const Ref &ref = m_refs[id];
        return QStringView(m_blocks[ref.block].data() + ref.at, qsizetype(ref.length));
    }

private:
    struct Ref {
        quint32 block;
        quint32 at;
        quint32 length;
    };
    // A block is never grown past what it was made for, so that the texts in it stay put.
    static constexpr size_t kBlock = 1 << 16;

    Ref store(QStringView text) {
        const size_t length = size_t(text.size());
        if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < length) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(std::max(kBlock, length));
        }
        std::vector<char16_t> &block = m_blocks.back();
        const Ref ref{quint32(m_blocks.size() - 1), quint32(block.size()), quint32(length)};
        block.insert(block.end(), text.utf16(), text.utf16() + length);
        return ref;
    }

    std::vector<std::vector<char16_t>> m_blocks;
    std::deque<Ref> m_refs; // grown a piece at a time: never copied whole
    SlotTable m_index;
};

constexpr qint64 kDay = qint64(kSecondsPerDay);

// A date and a second from its midnight as one count of seconds, and back.
qint64 Moment(const QDate &date, qint64 second) {
    return date.toJulianDay() * kDay + second;
}

} // namespace

// One song's plays: numbers only, its texts by their numbers.
struct PlaysTally::Song {
    qint64 seconds = 0;
    qint64 first = 0; // Moment of its first airing
    qint64 last = 0;
    quint32 title = 0;
    quint32 performer = 0;
    quint32 language = 0; // as at its first airing
    qint32 plays = 0;
    bool domestic = false;
};

struct PlaysTally::Store {
    Texts texts;
    std::deque<Song> songs; // grown a piece at a time: never copied whole
    SlotTable index;

    size_t hashOf(quint32 title, quint32 performer) const {
        return qHashMulti(0, title, performer);
    }
};

PlaysTally::PlaysTally() = default;
PlaysTally::~PlaysTally() = default;
PlaysTally::PlaysTally(PlaysTally &&) noexcept = default;
PlaysTally &PlaysTally::operator=(PlaysTally &&) noexcept = default;

int PlaysTally::songs() const {
    return m_store ? int(m_store->songs.size()) : 0;
}

void PlaysTally::add(const EvidenceItem &item) {
    if (item.kind != EvidenceKind::Song)
        return;
    if (!m_store)
        m_store = std::make_unique<Store>();
    Store &store = *m_store;
    const quint32 title = store.texts.intern(item.aired.title);
    const quint32 performer = store.texts.intern(item.aired.performer);
    store.index.reserveOne(store.songs.size(), [&store](quint32 i) {
        return store.hashOf(store.songs[i].title, store.songs[i].performer);
    });
    quint32 &slot = store.index.find(store.hashOf(title, performer), [&](quint32 i) {
        return store.songs[i].title == title && store.songs[i].performer == performer;
    });
    const qint64 moment = Moment(item.date(), item.startSecond());
    if (slot == 0) {
        Song song;
        song.title = title;
        song.performer = performer;
        song.language = store.texts.intern(item.aired.language);
        song.domestic = item.domestic;
        song.first = moment;
        store.songs.push_back(song);
        slot = quint32(store.songs.size());
    }
    Song &song = store.songs[slot - 1];
    ++song.plays;
    song.seconds += item.aired.seconds;
    song.last = moment;
}

void PlaysTally::forEachSorted(const std::function<void(const SongPlays &)> &use) const {
    if (!m_store)
        return;
    const Store &store = *m_store;
    std::vector<quint32> order(store.songs.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&store](quint32 a, quint32 b) {
        const Song &x = store.songs[a];
        const Song &y = store.songs[b];
        if (x.plays != y.plays)
            return x.plays > y.plays;
        if (const int byTitle = store.texts.view(x.title).compare(store.texts.view(y.title)))
            return byTitle < 0;
        return store.texts.view(x.performer).compare(store.texts.view(y.performer)) < 0;
    });
    for (const quint32 i : order) {
        const Song &song = store.songs[i];
        const auto date = [](qint64 moment) { return QDate::fromJulianDay(moment / kDay); };
        use({store.texts.view(song.title).toString(), store.texts.view(song.performer).toString(),
             store.texts.view(song.language).toString(), song.domestic, song.plays, song.seconds,
             date(song.first), song.first % kDay, date(song.last), song.last % kDay});
    }
}
