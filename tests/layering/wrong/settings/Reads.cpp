#include "settings/StationParms.h"

#include "app/Main.h"
#include "playlist/Catalogue.h"
#include "engine/ParadoxTable.h"
