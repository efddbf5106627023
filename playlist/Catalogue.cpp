#include "playlist/Catalogue.h"

#include "engine/DateTime.h"
#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "playlist/Statements.h"

QString PlayListPath;
QList<double> PlaylistDates;
QStringList StyleLanguages;
QStringList DomesticLanguages;

bool TableFileExists(const QString &path) {
    // The same look-up the engine opens tables with, so the test and the statement agree.
    return !paradox::FindFileIgnoringCase(path).isEmpty();
}

namespace {

QString FolderPrefix(const CatalogueView &view) {
    QString prefix;
    AddTrailingBackslash(view.FolderText(), prefix);
    return prefix;
}

} // namespace

void ReadLanguageList(Query &query, const QString &folderPrefix, const QStringList &domestic,
                      const std::function<void(int count)> &sized,
                      const std::function<void(const QString &name, bool ticked)> &each) {
    query.SQL += LanguageStatement(folderPrefix);
    query.Open();
    sized(query.RecordCount());
    while (!query.Eof()) {
        const QString name =
            query.FieldByName(QStringLiteral("FName")).AsString().left(kLanguageNameLength);
        // Equal means the same characters, letter case and blanks included.
        each(name, domestic.contains(name));
        query.Next();
    }
    query.Close();
    query.SQL.clear();
}

bool LanguageList::IsDomestic(const QString &language) const {
    return FirstMatchTicked(
        m_items.size(), [this](qsizetype i) { return m_items.at(i).name; },
        [this](qsizetype i) { return m_items.at(i).ticked; }, language);
}

bool CreateListDate(Query &query, CatalogueView &view) {
    PlayListPath = FolderPrefix(view) + kPlayListTable;
    if (!TableFileExists(PlayListPath))
        return false;

    // Whatever an earlier failure left in the statement list would turn the date statement
    // into no statement at all, and the rebuild would fail for no reason of its own.
    query.Close();
    query.SQL.clear();
    query.SQL += DateStatement(PlayListPath);
    try {
        query.Open();
    } catch (const DamagedTable &) {
        // The folder is right, the table in it is damaged: the user is told so, plainly, by the
        // table's own error rather than sent to check the folder.
        query.Close();
        query.SQL.clear();
        throw;
    } catch (const DbError &) {
        // Otherwise the caller tells the user that the folder is no playlist database: the
        // window's one fixed text stands for every way the statement can fail to open.
        query.Close();
        query.SQL.clear();
        return false;
    }

    view.ClearDates();
    const int dateCount = query.RecordCount();
    PlaylistDates = QList<double>(dateCount, 0.0);
    for (qsizetype row = 0; !query.Eof(); ++row) {
        const double date = query.FieldByName(QStringLiteral("FDate")).AsDateTime();
        if (row < PlaylistDates.size())
            PlaylistDates[row] = date;
        else
            PlaylistDates.append(date);
        view.AppendDate(ShortDateText(date));
        query.Next();
    }
    query.Close();
    query.SQL.clear();

    qsizetype row = 0;
    ReadLanguageList(
        query, FolderPrefix(view), DomesticLanguages,
        [&view](int count) {
            StyleLanguages = QStringList(count, QString());
            view.ClearLanguages();
        },
        [&view, &row](const QString &name, bool ticked) {
            if (row < StyleLanguages.size())
                StyleLanguages[row] = name;
            else
                StyleLanguages.append(name);
            ++row;
            view.AppendLanguage(name, ticked);
        });
    return true;
}
