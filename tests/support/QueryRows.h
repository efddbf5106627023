#pragma once

#include <QStringList>

class Query;

// Every field of every remaining row of an open query as velmora-sql prints it, one text a row
// with the fields joined by commas: what two reads of one table are compared by.
QStringList RowTexts(Query &query);
