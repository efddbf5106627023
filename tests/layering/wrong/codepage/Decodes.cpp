#include "codepage/CodePage.h"

#include "engine/ParadoxTable.h"
#include "seams/Messages.h"

#include <QWidget>
