#include "settings/StationParms.h"

#include "app/Main.h"
#include "engine/ParadoxTable.h"
#include "playlist/Catalogue.h"
