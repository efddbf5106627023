#pragma once

#include "settings/StationParms.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Query;

// The catalogue's state for the whole run. They start empty and are released at exit.
// The folder prefix followed by kPlayListTable: the table the date list and the report read.
extern QString PlayListPath;
// One broadcast date per item of the date list, in the same order (newest first).
extern QList<double> PlaylistDates;
// One language name (at most 64 characters) per item of the language list, in the same order.
extern QStringList StyleLanguages;
// The names saved as domestic, as last loaded from the settings file.
extern QStringList DomesticLanguages;

// What the catalogue needs of the window: the folder text and the two lists.
class CatalogueView {
public:
    virtual ~CatalogueView() = default;
    virtual QString FolderText() const = 0;
    virtual void ClearDates() = 0;
    virtual void AppendDate(const QString &text) = 0;
    virtual void ClearLanguages() = 0;
    virtual void AppendLanguage(const QString &name, bool ticked) = 0;
};

// Rebuilds the date list and the language list from the folder the view shows. False when
// the playlist table is missing or its date statement cannot be opened: then nothing but
// PlayListPath has changed. A playlist table that is damaged (still, when read once more) is
// raised as DamagedTable, also with nothing changed. Any later failure is raised (DbError) and
// leaves what it had built so far.
bool CreateListDate(Query &query, CatalogueView &view);

// Whether a file of that name exists in the folder, its name matched without regard to letter
// case (a folder copied from Windows may hold PLAYLIST.DB). A folder of that name does not count.
bool TableFileExists(const QString &path);

// Runs the language statement on the style table of the folder prefix and hands over each
// language row as the language list shows it: the name cut to kLanguageNameLength characters,
// ticked when it equals one of domestic exactly. sized() first gets the statement's record
// count. Leaves the query closed and cleared; errors of the database layer propagate.
void ReadLanguageList(Query &query, const QString &folderPrefix, const QStringList &domestic,
                      const std::function<void(int count)> &sized,
                      const std::function<void(const QString &name, bool ticked)> &each);

// How a language list decides whether a language counts as domestic: the first item of exactly
// that text (letter case and blanks included) tells by its tick; a language not listed is
// foreign. nameAt(i) and tickedAt(i) read item i of count. The window's check list and the
// command's LanguageList both decide so.
template <typename NameAt, typename TickedAt>
bool FirstMatchTicked(qsizetype count, NameAt nameAt, TickedAt tickedAt, const QString &language) {
    for (qsizetype i = 0; i < count; ++i) {
        if (nameAt(i) == language)
            return tickedAt(i);
    }
    return false;
}

// The language list without a window.
class LanguageList {
public:
    void Append(const QString &name, bool ticked) { m_items.append({name, ticked}); }
    bool IsDomestic(const QString &language) const;

private:
    struct Item {
        QString name;
        bool ticked;
    };
    QList<Item> m_items;
};
