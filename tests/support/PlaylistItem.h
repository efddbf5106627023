#pragma once

#include "tools/pxwrite/PxWriter.h"

// One playlist row with every field given a value, as the suite writes an aired item.
pxw::PlaylistRow PlaylistItem(const QDate &date, int hour, int number, int timeMs, bool jingle,
                              const QString &name, const QString &artist, const QString &language);
