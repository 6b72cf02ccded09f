/*
 * Keeps one process-wide copy of the tables, empty until SetResourceTables replaces it; only the
 * spans are copied, so the data they point to must stay alive.
 */
#include "framework/resource_tables.h"

namespace {

ResourceTables& Tables() {
    static ResourceTables s_tables;
    return s_tables;
}

}  // namespace

void SetResourceTables(const ResourceTables& tables) {
    Tables() = tables;
}

const ResourceTables& Resources() {
    return Tables();
}
