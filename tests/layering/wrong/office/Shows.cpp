#include "office/Workbook.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "seams/Seam.h"
#include "viewer/WorkbookViewer.h"

#include <QProcess>
#include <QString>
#include <QWidget>
