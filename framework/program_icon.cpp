/*
 * Builds the window icon from the 32- and 16-pixel XPM images in the resource tables, skipping
 * whichever is absent.
 */
#include "framework/program_icon.h"

#include <QPixmap>

#include "framework/resource_tables.h"

QIcon ProgramIcon() {
    QIcon icon;
    for (const char* const* ppszImage : {Resources().ppszIcon32, Resources().ppszIcon16}) {
        if (ppszImage != nullptr) {
            icon.addPixmap(QPixmap(ppszImage));
        }
    }
    return icon;
}
