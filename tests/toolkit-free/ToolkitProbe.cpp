// Compiled with the selection library's include path; must not find Qt.
#include "ParentSelection.h"
#include <QtCore/QString>
