// The print module's entry. Only this function is exported; everything else in the module
// stays its own.
#include "platform/qt/print/print_module.h"

#include "platform/qt/print/print_service.h"

extern "C" __attribute__((visibility("default"))) IQtPrintModule* tolvan_print_module_create() {
    return new QtPrinting;
}
